// SPDX-License-Identifier: MIT
// The toolkit's own Chinese texts (standard buttons, the fields' context menus), so that nothing in
// the window reads English.
#pragma once

// Installs the toolkit's Simplified Chinese translation into the running application, whatever
// the user's locale, since every text of the window is Chinese. Once per application; returns
// whether the translation is in place (false when the translation file is not installed).
bool InstallToolkitTranslation();
