// norvexa-xtest: sends real input through XTest, one step per argument:
//   down:KEYSYM  up:KEYSYM  tap:KEYSYM  move:X,Y  press:BUTTON  release:BUTTON
//   click:BUTTON  sleep:MS
//   window        maps a window with no title of any kind and stays until killed
//   incr:BYTES    owns the clipboard and sends one format in pieces (INCR)
#include "XTestDriver.h"

#include <QString>
#include <QThread>

#include <cstdio>

int main(int argc, char** argv) {
    norvexa::testing::XTestDriver driver;
    if (!driver.isOpen()) {
        std::fprintf(stderr, "norvexa-xtest: cannot open the display\n");
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        const QString step = QString::fromLocal8Bit(argv[i]);
        const QString verb = step.section(u':', 0, 0);
        const QString arg = step.section(u':', 1);
        if (verb == u"down")
            driver.keyDown(arg);
        else if (verb == u"up")
            driver.keyUp(arg);
        else if (verb == u"tap")
            driver.tap(arg);
        else if (verb == u"move")
            driver.moveTo(arg.section(u',', 0, 0).toInt(), arg.section(u',', 1, 1).toInt());
        else if (verb == u"press")
            driver.buttonDown(arg.toInt());
        else if (verb == u"release")
            driver.buttonUp(arg.toInt());
        else if (verb == u"click")
            driver.click(arg.toInt());
        else if (verb == u"window")
            return norvexa::testing::XTestDriver::showUntitledWindow();
        else if (verb == u"incr")
            return norvexa::testing::XTestDriver::serveClipboardInPieces(arg.toInt());
        else if (verb == u"sleep") {
            driver.sync();
            QThread::msleep(arg.toULong());
        } else {
            std::fprintf(stderr, "norvexa-xtest: unknown step %s\n", argv[i]);
            return 2;
        }
    }
    driver.sync();
    return 0;
}
