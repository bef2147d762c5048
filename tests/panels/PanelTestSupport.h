#pragma once

// Shared bits of the panel tests: a private settings file, the output
// language, and where screenshots go.

#include "app/UserPreferences.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

namespace norvexa::testing {

struct PanelSettings {
    QTemporaryDir dir;
    std::shared_ptr<QSettings> settings =
        std::make_shared<QSettings>(dir.filePath(QStringLiteral("norvexa.conf")), QSettings::IniFormat);

    explicit PanelSettings(const QString& language = QStringLiteral("English")) { setLanguage(language); }
    void setLanguage(const QString& language) {
        settings->setValue(UserPreferences::preferredOutputLanguageKey, language);
        settings->sync();
    }
    UserPreferences preferences() const {
        return UserPreferences(settings, [] { return QStringList{QStringLiteral("en")}; });
    }
    // A second handle on the same file, as a second controller would open it.
    std::shared_ptr<QSettings> reopen() const {
        return std::make_shared<QSettings>(settings->fileName(), QSettings::IniFormat);
    }
};

// Renders a widget at device-pixel ratio 2 into the build folder's screenshots.
inline QString saveScreenshot(QWidget* widget, const QString& name) {
    const QString folder = QString::fromLocal8Bit(qgetenv("NORVEXA_SCREENSHOT_DIR"));
    if (folder.isEmpty())
        return {};
    QDir().mkpath(folder);
    QImage image(widget->size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        widget->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    image.save(path);
    return path;
}

} // namespace norvexa::testing
