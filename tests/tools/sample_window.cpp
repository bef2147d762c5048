// norvexa-sample-window: a window with selected text for the X11 tests.
//   --mode lineedit   a focused QLineEdit with all its text selected (its
//                     accessibility tree is on when the session's is)
//   --mode painted    a painted text with no accessibility tree; it publishes
//                     the primary selection unless --no-primary and answers
//                     Ctrl+C unless --deaf
//   --mode owner      no window: owns the clipboard with a text and a second
//                     format (application/x-norvexa-probe) and stays
//   --text TEXT  --title TITLE (none: the window gets an empty title)
#include <QApplication>
#include <QClipboard>
#include <QCommandLineParser>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

class PaintedText : public QWidget {
public:
    PaintedText(QString text, bool primary, bool deaf)
        : m_text(std::move(text))
        , m_deaf(deaf) {
        setFocusPolicy(Qt::StrongFocus);
        if (primary)
            QGuiApplication::clipboard()->setText(m_text, QClipboard::Selection);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.drawText(rect(), Qt::AlignCenter, m_text);
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (!m_deaf && e->key() == Qt::Key_C && (e->modifiers() & Qt::ControlModifier)) {
            QGuiApplication::clipboard()->setText(m_text, QClipboard::Clipboard);
            std::fprintf(stdout, "copied\n");
            std::fflush(stdout);
            return;
        }
        QWidget::keyPressEvent(e);
    }

private:
    QString m_text;
    bool m_deaf;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption mode("mode", "mode", "mode", "lineedit");
    const QCommandLineOption text("text", "text", "text", "sample text");
    const QCommandLineOption title("title", "title", "title");
    const QCommandLineOption noPrimary("no-primary", "no primary selection");
    const QCommandLineOption deaf("deaf", "ignore Ctrl+C");
    parser.addOptions({mode, text, title, noPrimary, deaf});
    parser.process(app);

    if (parser.value(mode) == "owner") {
        auto* data = new QMimeData;
        data->setText(parser.value(text));
        data->setData("application/x-norvexa-probe", QByteArray("probe\x00\x01", 7));
        QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
        std::fprintf(stdout, "owning\n");
        std::fflush(stdout);
        return app.exec();
    }

    QWidget* window = nullptr;
    if (parser.value(mode) == "painted") {
        window = new PaintedText(parser.value(text), !parser.isSet(noPrimary), parser.isSet(deaf));
    } else {
        auto* edit = new QLineEdit(parser.value(text));
        edit->selectAll();
        window = edit;
    }
    window->resize(480, 120);
    window->setWindowTitle(parser.value(title));
    window->show();
    window->activateWindow();
    window->setFocus();
    QTimer::singleShot(0, [] {
        std::fprintf(stdout, "shown\n");
        std::fflush(stdout);
    });
    return app.exec();
}
