// The application: its name, and a run that ends with the window and releases the port.
#include "Pty.h"
#include "SerialPort.h"
#include "TempDir.h"
#include "xq520.h"
#include "xq520Dlg.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

TEST(AppTest, NameIsExecutableWithoutExtension) {
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"/usr/bin/xq520dbg", "xq520dbg"},
        {"C:/tools/xq520dbg.exe", "xq520dbg"},
        {"./my.tool.exe", "my.tool"},
        {"xq520dbg", "xq520dbg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cxq520App::NameFromPath(QString::fromUtf8(c.path)).toStdString(), c.name)
            << "path " << c.path;
}

// The window is closed while the port is open: Run returns and the port is free again.
TEST(AppTest, RunEndsWithWindowAndClosesPort) {
    ScopedConfigHome home;
    Pty pty;
    home.MapCom(1, pty.SlavePath());

    char arg0[] = "/opt/xq/xq520dbg.exe";
    char* argv[] = {arg0, nullptr};
    int argc = 1;
    Cxq520App app(argc, argv);
    EXPECT_EQ(QApplication::applicationName().toStdString(), "xq520dbg");

    bool wasOpen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<Cxq520Dlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        qobject_cast<QPushButton*>(dialog->GetDlgItem(1001))->click();
        wasOpen = dialog->Port().IsOpen();
        dialog->close();
    });
    EXPECT_EQ(app.Run(), 0);
    EXPECT_TRUE(wasOpen);

    CSerialPort again;
    EXPECT_NO_THROW(again.Open(1));
}
