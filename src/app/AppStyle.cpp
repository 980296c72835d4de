#include "app/AppStyle.h"

#include <QApplication>
#include <QStyleFactory>

CachedIconsStyle::CachedIconsStyle(const QString& baseKey)
    : QProxyStyle(baseKey.isEmpty() ? nullptr : QStyleFactory::create(baseKey))
{
}

QIcon CachedIconsStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                     const QWidget* widget) const
{
    // An option carries its own palette, state and direction: such icons are not kept.
    if (option)
        return QProxyStyle::standardIcon(icon, option, widget);
    const quint64 key = (quint64(icon) << 1) | (QGuiApplication::layoutDirection() == Qt::RightToLeft ? 1 : 0);
    auto found = Icons.constFind(key);
    if (found != Icons.constEnd())
        return *found;
    QIcon made = QProxyStyle::standardIcon(icon, option, widget);
    Icons.insert(key, made);
    return made;
}

void CachedIconsStyle::polish(QApplication* app)
{
    // A style (re)applied, as on a theme change: icons are made afresh.
    Icons.clear();
    QProxyStyle::polish(app);
}

void CachedIconsStyle::unpolish(QApplication* app)
{
    Icons.clear();
    QProxyStyle::unpolish(app);
}

void InstallAppStyle()
{
    QStyle* current = QApplication::style();
    if (dynamic_cast<CachedIconsStyle*>(current))
        return;
    QApplication::setStyle(new CachedIconsStyle(current ? current->name() : QString()));
}
