#pragma once
// The application's style: the style Qt chose (or the one named with -style), with its
// standard icons made once. Every editor window's title bar and system menu asks the
// style for the same seven icons, and the style draws or loads each one anew: with
// twenty windows restored at start-up that was a sizeable part of creating them.
#include <QHash>
#include <QIcon>
#include <QProxyStyle>

class CachedIconsStyle : public QProxyStyle {
public:
    // baseKey: the style to wrap, by its factory name; empty: Qt's default for the platform.
    explicit CachedIconsStyle(const QString& baseKey);

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    void polish(QApplication* app) override;
    void unpolish(QApplication* app) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

private:
    // By icon and layout direction: some icons (arrows) point the other way right to left.
    mutable QHash<quint64, QIcon> Icons;
};

// Wraps the application's current style in a CachedIconsStyle, once.
void InstallAppStyle();
