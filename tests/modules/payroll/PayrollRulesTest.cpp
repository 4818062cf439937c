#include "MessageCatalogue.h"
#include "payroll/PayrollRules.h"

#include <gtest/gtest.h>

using namespace modista;
using namespace modista::payroll;

TEST(PayrollRules, SizeListSplitsAtTheSlashAndDropsEmptyPieces)
{
    const struct {
        const char *text;
        QStringList sizes;
    } cases[] = {
        {"S/M/L", {"S", "M", "L"}},
        {"S//M/", {"S", "M"}},
        {"/XS/ S /", {"XS", " S "}}, // pieces stay as typed
        {"", {}},
        {"1/2/3/4/5/6/7/8/9", {"1", "2", "3", "4", "5", "6", "7", "8", "9"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(splitSizeList(QString::fromUtf8(c.text)), c.sizes) << c.text;
}

TEST(PayrollRules, BundleRangesAreReadWholeAndFillOnlyTheLinesThereAre)
{
    const struct {
        const char *range;
        int lines;
        QList<int> numbers;
    } cases[] = {
        {"3-12", 6, {3, 4, 5, 6, 7, 8}},
        {"5", 6, {5}},
        {"1-3", 25, {1, 2, 3}},
        {"998-1003", 25, {998, 999, 1000, 1001, 1002, 1003}}, // never cut to three digits
        {" 7 - 9 ", 25, {7, 8, 9}},
        {"9-7", 25, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(bundleNumbersFor(parseBundleRange(QString::fromUtf8(c.range)), c.lines), c.numbers) << c.range;
    QList<int> long1000 = bundleNumbersFor(parseBundleRange("1-1000"), 2000);
    EXPECT_EQ(long1000.size(), 1000);
    EXPECT_EQ(long1000.last(), 1000);

    for (const char *bad : {"a-3", "3-", "x", "1-2-3"}) {
        try {
            parseBundleRange(QString::fromUtf8(bad));
            ADD_FAILURE() << bad << " accepted";
        } catch (const RuleError &e) {
            EXPECT_EQ(e.msg(), Msg::NotAWholeNumber) << bad;
        }
    }
}

TEST(PayrollRules, SizeColumnsRunFromOneToEight)
{
    EXPECT_EQ(bundleColumn("1"), 1);
    EXPECT_EQ(bundleColumn(" 8 "), 8);
    for (const char *bad : {"0", "-1", "9", "12"}) {
        try {
            bundleColumn(QString::fromUtf8(bad));
            ADD_FAILURE() << bad << " accepted";
        } catch (const RuleError &e) {
            EXPECT_EQ(e.msg(), Msg::BundleColumnOutOfRange) << bad;
        }
    }
    EXPECT_THROW(requireUniqueBundles({1, 2, 3, 2}), RuleError);
    EXPECT_NO_THROW(requireUniqueBundles({1, 2, 3, 4}));
}

TEST(PayrollRules, LineMoneyIsExactAndRoundsHalfAwayFromZero)
{
    const struct {
        QVariant qty, price;
        int places;
        const char *money;
    } cases[] = {
        {20, "0.35", 2, "7.00"},    {3, "0.115", 2, "0.35"},  // 0.345 up
        {1, "0.005", 2, "0.01"},    {7, "0.1", 2, "0.70"},    // no binary 0.7000000001
        {QVariant(), "0.5", 2, "0.00"}, {33, "0.333", 1, "11.0"}, {-3, "0.115", 2, "-0.35"},
        {100000, "1.2345", 2, "123450.00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(lineMoney(c.qty, c.price, c.places).toString(c.places), QString::fromLatin1(c.money))
            << c.qty.toString().toStdString() << " x " << c.price.toString().toStdString();
}

TEST(PayrollRules, ACouponCodeReadsBackAndNothingElseIsACoupon)
{
    EXPECT_EQ(couponCode("CC-260310001", 12, "P1"), "CC-260310001/12/P1");
    const struct {
        const char *scan;
        bool coupon;
        const char *cutting;
        int bundle;
        const char *process;
    } cases[] = {
        {"CC-260310001/12/P1", true, "CC-260310001", 12, "P1"},
        {" CC260310001/3/AB-2 ", true, "CC260310001", 3, "AB-2"},
        {"cc-260310001/7/p2", true, "cc-260310001", 7, "p2"},
        {"E001", false, "", 0, ""},
        {"CC-260310001/x/P1", false, "", 0, ""},
        {"CC-260310001//P1", false, "", 0, ""},
        {"CC-260310001/12/", false, "", 0, ""},
        {"CC-260310001/12/P1/2", false, "", 0, ""},
        {"扎号12", false, "", 0, ""},
        {"'; drop table JJ_CCZa; --", false, "", 0, ""},
    };
    for (const auto &c : cases) {
        const auto got = parseCoupon(QString::fromUtf8(c.scan));
        ASSERT_EQ(got.has_value(), c.coupon) << c.scan;
        if (!got)
            continue;
        EXPECT_EQ(got->cutting, QString::fromUtf8(c.cutting));
        EXPECT_EQ(got->bundle, c.bundle);
        EXPECT_EQ(got->process, QString::fromUtf8(c.process));
    }
    // a scanner types behind what a box held; that part stays
    const struct {
        const char *text, *coupon, *kept;
    } typed[] = {
        {"2026-03-01CC-260310001/1/P1", "CC-260310001/1/P1", "2026-03-01"},
        {"C01CC-260310001/1/P1", "CC-260310001/1/P1", "C01"},
        {"CC-260310001/1/P1", "CC-260310001/1/P1", ""},
        {"2026-03-01", "", ""},
    };
    for (const auto &c : typed) {
        QString kept;
        EXPECT_EQ(couponAtEnd(QString::fromUtf8(c.text), &kept), QString::fromUtf8(c.coupon)) << c.text;
        EXPECT_EQ(kept, QString::fromUtf8(c.kept)) << c.text;
    }
}
