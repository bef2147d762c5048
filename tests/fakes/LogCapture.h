#pragma once

// Collects every log line written while it exists, so a test can check what
// was logged and that no secret was.

#include <QStringList>
#include <QtGlobal>

namespace norvexa::fakes {

class LogCapture {
public:
    LogCapture() {
        current() = this;
        previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
            if (current())
                current()->lines << message;
        });
    }
    ~LogCapture() {
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines;

    bool mentions(const QString& text) const {
        for (const QString& line : lines)
            if (line.contains(text))
                return true;
        return false;
    }

private:
    static LogCapture*& current() {
        static LogCapture* instance = nullptr;
        return instance;
    }
    QtMessageHandler previous_ = nullptr;
};

} // namespace norvexa::fakes
