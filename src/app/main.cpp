#include "app/UserPreferences.h"

#include <QCoreApplication>
#include <QTimer>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("norvexa"));
    QCoreApplication::setApplicationVersion(QStringLiteral(NORVEXA_VERSION));
    const norvexa::UserPreferences preferences;
    qInfo("norvexa %s (output language: %s)", NORVEXA_VERSION,
          qPrintable(preferences.preferredOutputLanguage()));
    if (app.arguments().contains(QStringLiteral("--version")))
        return 0;
    return app.exec();
}
