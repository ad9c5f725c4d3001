// xq520dbg: the XQ520 serial debugging tool. It reads no command line.
#include "xq520.h"

int main(int argc, char** argv) {
    Cxq520App app(argc, argv);
    return app.Run();
}
