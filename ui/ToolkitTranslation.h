// SPDX-License-Identifier: MIT
// The toolkit's own Chinese texts (standard buttons, the fields' context menus), so that nothing in
// the Chinese window reads English.
#pragma once

// Installs the toolkit's Simplified Chinese translation into the running application when the
// window speaks Chinese (CurrentLang()), whatever the user's locale. Once per application; returns
// whether the translation is in place (false in English, or when the translation file is not
// installed).
bool InstallToolkitTranslation();
