// A plain Qt window with one paragraph, the application the end-to-end test
// reads from. Once it is on screen it prints where the word "middleware" is,
// in screen pixels: "WORD x y width height".

#include <QApplication>
#include <QFont>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("norvexa-sample"));

    const QString paragraph = QStringLiteral(
        "Most web frameworks let teams put shared checks in a middleware layer, so every request passes "
        "through the same rules before it reaches the handler that answers it.");
    QWidget window;
    window.setWindowTitle(QStringLiteral("Sample Reading"));
    auto* layout = new QVBoxLayout(&window);
    auto* text = new QTextEdit(&window);
    text->setReadOnly(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont font = text->font();
    font.setPixelSize(22);
    text->setFont(font);
    text->setPlainText(paragraph);
    layout->addWidget(text);
    window.resize(760, 420);
    window.move(340, 300);
    window.show();
    text->setFocus();

    QTimer::singleShot(400, &window, [text, paragraph] {
        const int start = int(paragraph.indexOf(QStringLiteral("middleware")));
        QTextCursor cursor(text->document());
        cursor.setPosition(start);
        const QRect first = text->cursorRect(cursor);
        cursor.setPosition(start + 10);
        const QRect last = text->cursorRect(cursor);
        const QPoint topLeft = text->viewport()->mapToGlobal(first.topLeft());
        std::printf("WORD %d %d %d %d\n", topLeft.x(), topLeft.y(), last.left() - first.left(),
                    first.height());
        std::fflush(stdout);
    });
    return app.exec();
}
