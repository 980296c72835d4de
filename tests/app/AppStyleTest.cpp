// The application's style keeps the standard icons it made: the same icon comes back
// for the same request, and it is the icon the wrapped style itself gives.
#include "app/AppStyle.h"

#include <QApplication>
#include <QImage>
#include <QStyleFactory>
#include <QStyleOption>
#include <gtest/gtest.h>
#include <memory>

namespace {
QImage Drawn(const QIcon& icon)
{
    return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
}
} // namespace

TEST(AppStyle, TheIdeRunsWithIconsKeptAndEachIconIsTheWrappedStylesOwn)
{
    InstallAppStyle();
    auto* installed = dynamic_cast<CachedIconsStyle*>(QApplication::style());
    ASSERT_NE(installed, nullptr);
    InstallAppStyle(); // a second call leaves it as it is
    EXPECT_EQ(QApplication::style(), installed);

    CachedIconsStyle style(QStringLiteral("Fusion"));
    std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("Fusion")));
    const QStyle::StandardPixmap icons[] = {
        QStyle::SP_TitleBarCloseButton, QStyle::SP_TitleBarMinButton, QStyle::SP_TitleBarMaxButton,
        QStyle::SP_TitleBarNormalButton, QStyle::SP_TitleBarShadeButton, QStyle::SP_ArrowBack,
        QStyle::SP_DialogOkButton,
    };
    // Every icon asked for once, then again in another order: each time the icon for its
    // own name, and the second time the very icon kept from the first.
    std::vector<qint64> first;
    for (QStyle::StandardPixmap sp : icons) {
        const QIcon icon = style.standardIcon(sp);
        first.push_back(icon.cacheKey());
        EXPECT_EQ(Drawn(icon), Drawn(plain->standardIcon(sp))) << "icon " << int(sp);
    }
    for (size_t i = std::size(icons); i-- > 0;) {
        const QIcon again = style.standardIcon(icons[i]);
        EXPECT_EQ(again.cacheKey(), first[i]) << "icon " << int(icons[i]);
        EXPECT_EQ(Drawn(again), Drawn(plain->standardIcon(icons[i])));
    }

    // An option has its own say (direction, palette): such icons are made each time.
    QStyleOption option;
    option.direction = Qt::RightToLeft;
    EXPECT_EQ(Drawn(style.standardIcon(QStyle::SP_ArrowBack, &option)),
              Drawn(plain->standardIcon(QStyle::SP_ArrowBack, &option)));

    // Right to left, the arrows are the other way round, and not the left-to-right ones kept.
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    const QImage backRtl = Drawn(style.standardIcon(QStyle::SP_ArrowBack));
    const QImage plainRtl = Drawn(plain->standardIcon(QStyle::SP_ArrowBack));
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    EXPECT_EQ(backRtl, plainRtl);
    EXPECT_NE(backRtl, Drawn(style.standardIcon(QStyle::SP_ArrowBack)));
}
