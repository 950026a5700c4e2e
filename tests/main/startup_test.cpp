// The application's look: Chinese for Qt's own texts, dates and numbers,
// captions that carry the title once, and the program's own number texts
// unchanged by the Chinese locale.

#include "common/format.h"
#include "qingfeng/startup.h"

#include <QApplication>
#include <QFont>
#include <QDate>
#include <QLocale>
#include <QTranslator>
#include <gtest/gtest.h>

using namespace qf;

TEST(ApplicationLook, ChineseLocaleAndCaptionsWithTheTitleOnce)
{
    const QFont font = QApplication::font();
    const QLocale locale;
    const QString name = QCoreApplication::applicationName();
    SetupApplicationLook(*qApp);

    EXPECT_EQ(QLocale().name(), QStringLiteral("zh_CN"));
    EXPECT_TRUE(QLocale().toString(QDate(2024, 3, 5), QLocale::LongFormat).startsWith(QStringLiteral("2024年3月5日")));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    // Without a display name of its own, which window systems append to
    // every caption ("晴枫进销存系统 - [货物管理] — 晴枫进销存系统").
    QCoreApplication::setApplicationName(QStringLiteral("probe"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("probe"));

    // Numbers are stored, shown and typed as before: '.' and no grouping.
    EXPECT_EQ(FormatNumber(2, 2, 1234567.5), QStringLiteral("1234567.50"));
    EXPECT_EQ(FormatUnitPrice(1234.5), QStringLiteral("1234.50"));
    double typed = 0;
    EXPECT_TRUE(ParseNumberText(QStringLiteral(" 1234.5 "), &typed));
    EXPECT_DOUBLE_EQ(typed, 1234.5);

    QCoreApplication::setApplicationName(name);
    QLocale::setDefault(locale);
    QApplication::setFont(font);
    for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}
