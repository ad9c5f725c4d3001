// SPDX-License-Identifier: MIT
// The program's one kind of message box.
#pragma once

class QString;
class QWidget;

// A modal box with the warning icon and one OK button ("确定", "OK"), owned by owner, titled with
// the application name (the executable's name without extension). Returns when it is closed.
void AppMessageBox(QWidget* owner, const QString& text);
