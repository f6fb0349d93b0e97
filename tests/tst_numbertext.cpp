// Number texts: reading a number from a box, writing one, picture patterns and
// the colour palette. The program's texts always use "." whatever the locale.

#include "common/NumberText.h"
#include "common/PatternFormat.h"
#include "platform/Palette.h"

#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <clocale>
#include <cmath>

using namespace quorvane;

// Qt Test case for the number texts and the palette: each private slot is one test, and each slot
// ending in _data fills the rows that the slot of the same name without it reads back with QFETCH,
// once per row.
class NumberTextTest : public QObject {
    Q_OBJECT

private slots:
    void numericValueOfText_data();
    void numericValueOfText();
    void numberTextOfValue_data();
    void numberTextOfValue();
    void floatsUseTheirOwnShortestForm();
    void pattern_data();
    void pattern();
    void floatPatternsShowEveryMeterDigitExactly();
    void textsIgnoreTheLocale();
    void paletteEntries_data();
    void paletteEntries();
};

// The rows set the reading rule. Leading blanks and one sign are skipped, then the longest start
// that reads as a decimal number is taken and the rest ignored. Text with no number at its start
// gives 0, as does a number too large for a double.
void NumberTextTest::numericValueOfText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");

    QTest::newRow("plain") << "22.5" << 22.5;
    QTest::newRow("leading blanks") << "   22.5" << 22.5;
    QTest::newRow("leading blank of a number text") << " 7" << 7.0;
    QTest::newRow("negative") << "-3.25" << -3.25;
    QTest::newRow("blank then negative") << "  -0.5" << -0.5;
    QTest::newRow("explicit plus") << "+4" << 4.0;
    QTest::newRow("leading zero") << "01.23" << 1.23;
    QTest::newRow("no integer digits") << ".5" << 0.5;
    // Trailing text is dropped rather than making the whole text fail, which is what lets the unit
    // rows below read as plain numbers.
    QTest::newRow("trailing letters") << "12abc" << 12.0;
    QTest::newRow("temperature with unit") << "25.3 C" << 25.3;
    QTest::newRow("sample time with unit") << "10.0 SEC" << 10.0;
    // Only one decimal point is taken: "1.5.3" stops at the second one and gives 1.5.
    QTest::newRow("second point ends the number") << "1.5.3" << 1.5;
    // A comma always ends the number, whatever the locale, so "1,5" reads as 1 and not 1.5.
    QTest::newRow("comma is not a decimal point") << "1,5" << 1.0;
    QTest::newRow("exponent") << "1e3" << 1000.0;
    // An "e" with no digits after it is not part of the number, so the value is the 2 before it.
    QTest::newRow("exponent without digits") << "2e" << 2.0;
    // Meter words such as OL or NO COM hold no digits at their start, so they read as 0 and not as
    // an error.
    QTest::newRow("overload") << "OL" << 0.0;
    QTest::newRow("negative overload") << "-OL" << 0.0;
    QTest::newRow("silent meter") << "NO COM" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("blanks only") << "   " << 0.0;
    QTest::newRow("sign only") << "-" << 0.0;
    QTest::newRow("point only") << "." << 0.0;
    QTest::newRow("letters first") << "x12" << 0.0;
    // 1e999 overflows a double; the expected 0 shows that an out-of-range number counts as
    // unreadable rather than giving infinity.
    QTest::newRow("too large is not infinity") << "1e999" << 0.0;
}

void NumberTextTest::numericValueOfText()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(numericValue(text), value);
}

// Two writers of a value. In the text column a value that is not negative gets a leading blank
// where a negative one gets '-', so the sign always takes one place; general drops that blank.
// Both use the shortest digits that read back as the same double, never with an exponent.
void NumberTextTest::numberTextOfValue_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("general");

    QTest::newRow("fraction") << 22.5 << " 22.5"
                              << "22.5";
    QTest::newRow("whole") << 1000.0 << " 1000"
                           << "1000";
    QTest::newRow("negative") << -3.0 << "-3"
                              << "-3";
    QTest::newRow("negative fraction") << -0.25 << "-0.25"
                                       << "-0.25";
    QTest::newRow("zero") << 0.0 << " 0"
                          << "0";
    // Negative zero loses its sign: " 0", not "-0".
    QTest::newRow("negative zero") << -0.0 << " 0"
                                   << "0";
    QTest::newRow("below one") << 0.5 << " 0.5"
                               << "0.5";
    QTest::newRow("shortest form of 0.1") << 0.1 << " 0.1"
                                          << "0.1";
    // 0.1 + 0.2 is not the double nearest 0.3, so its shortest exact form needs 17 significant
    // digits.
    QTest::newRow("sum with binary error") << 0.1 + 0.2 << " 0.30000000000000004"
                                           << "0.30000000000000004";
    QTest::newRow("large, no exponent") << 12345678.0 << " 12345678"
                                        << "12345678";
    // NaN is written as zero rather than as "nan".
    QTest::newRow("not a number") << std::nan("") << " 0"
                                  << "0";
}

void NumberTextTest::numberTextOfValue()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QFETCH(QString, general);
    // The round trip below covers these same rows, so the text column must also be readable by
    // numericValue.
    QCOMPARE(numberText(value), text);
    QCOMPARE(generalNumber(value), general);
    // Every text reads back as the value it was made from.
    if (std::isfinite(value))
        QCOMPARE(numericValue(text), value == 0 ? 0.0 : value);
}

// numberText and generalNumber also take float. The shortest form is worked out for the float
// itself, not for the double it would widen to.
void NumberTextTest::floatsUseTheirOwnShortestForm()
{
    // The reading's DisplayValue is single precision: 1.23f must not come out as
    // 1.2300000190734863.
    QCOMPARE(numberText(1.23f), QStringLiteral(" 1.23"));
    // float(5) / 10 is done in single precision, so the float nearest 0.5 is what gets written.
    QCOMPARE(generalNumber(float(5) / 10), QStringLiteral("0.5"));
    QCOMPARE(generalNumber(float(9999) / 1000), QStringLiteral("9.999"));
    QCOMPARE(numberText(-0.1f), QStringLiteral("-0.1"));
}

// The pattern rows cover these rules. '0' is a digit that is always shown and '#' one that may be
// left out. A pattern may hold a positive and a negative section split by ';', and '\' makes the
// next character literal. Integer digits beyond the pattern are kept, never cut, and rounding goes
// half away from zero on the decimal value as written.
void NumberTextTest::pattern_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");

    QTest::newRow("00.0") << 25.3 << "00.0"
                          << "25.3";
    QTest::newRow("00.0 pads") << 5.0 << "00.0"
                               << "05.0";
    QTest::newRow("00.0 overflows to the left") << 999.9 << "00.0"
                                                << "999.9";
    // 5.25 is rounded half up to 05.3, which shows that rounding does not go to the even neighbour
    // here.
    QTest::newRow("00.0 rounds half up") << 5.25 << "00.0"
                                         << "05.3";
    QTest::newRow("00.0 rounds down") << 5.24 << "00.0"
                                      << "05.2";
    QTest::newRow("00.0 carries") << 9.96 << "00.0"
                                  << "10.0";
    // A carry may add an integer digit beyond the pattern: 99.96 becomes 100.0.
    QTest::newRow("00.0 carries past the pattern") << 99.96 << "00.0"
                                                   << "100.0";
    QTest::newRow("00.00") << 1.23 << "00.00"
                           << "01.23";
    QTest::newRow("00.00 of 88") << 88.0 << "00.00"
                                 << "88.00";
    QTest::newRow("00.00 zero") << 0.0 << "00.00"
                                << "00.00";
    QTest::newRow("000.0") << 5.6 << "000.0"
                           << "005.6";
    QTest::newRow("000.0 of 140") << 140.0 << "000.0"
                                  << "140.0";
    QTest::newRow("000.0 of 999.9") << 999.9 << "000.0"
                                    << "999.9";
    QTest::newRow("0.000") << 9.999 << "0.000"
                           << "9.999";
    QTest::newRow("0.000 pads decimals") << 0.5 << "0.000"
                                         << "0.500";
    QTest::newRow("0.000 carries") << 0.9996 << "0.000"
                                   << "1.000";
    QTest::newRow("0000") << 7.0 << "0000"
                          << "0007";
    // 1233.5 rounds half up to 1234 with no decimals in the pattern.
    QTest::newRow("0000 rounds") << 1233.5 << "0000"
                                 << "1234";
    QTest::newRow("0000 overflows") << 12345.0 << "0000"
                                    << "12345";
    QTest::newRow("#0.0") << 1.0 << "#0.0"
                          << "1.0";
    QTest::newRow("#0.0 two digits") << 12.0 << "#0.0"
                                     << "12.0";
    QTest::newRow("#0.0 zero") << 0.0 << "#0.0"
                               << "0.0";
    QTest::newRow("#0.0 large") << 32767.0 << "#0.0"
                                << "32767.0";
    QTest::newRow("#0.0 rounds") << 123.45 << "#0.0"
                                 << "123.5";
    QTest::newRow("#00") << 5.0 << "#00"
                         << "05";
    QTest::newRow("#00 three digits") << 123.0 << "#00"
                                      << "123";
    QTest::newRow("#00 rounds") << 4.5 << "#00"
                                << "05";
    QTest::newRow("#00.00") << 1.5 << "#00.00"
                            << "01.50";
    QTest::newRow("#00.00 rounds") << 123.456 << "#00.00"
                                   << "123.46";
    // In C++ source "\\-" is a backslash and a dash, so the negative section prints a literal '-'
    // before the digits. Zero takes the first section and so has no sign.
    QTest::newRow("sections, positive") << 42.0 << "###0;\\-###0"
                                        << "42";
    QTest::newRow("sections, negative") << -42.0 << "###0;\\-###0"
                                        << "-42";
    QTest::newRow("sections, zero") << 0.0 << "###0;\\-###0"
                                    << "0";
    QTest::newRow("sections, large negative") << -12345.0 << "###0;\\-###0"
                                              << "-12345";
    QTest::newRow("sections, negative rounds") << -41.6 << "###0;\\-###0"
                                               << "-42";
    // With one section, a negative value gets '-' before the padded digits: -05.3.
    QTest::newRow("negative, one section") << -5.25 << "00.0"
                                           << "-05.3";
    QTest::newRow("negative #0.0") << -1.5 << "#0.0"
                                   << "-1.5";
    QTest::newRow("negative 0.000") << -0.0125 << "0.000"
                                    << "-0.013";
    // -0.04 rounds to 0.0 at one decimal, and a result of zero shows no sign.
    QTest::newRow("negative rounding to zero has no sign") << -0.04 << "00.0"
                                                           << "00.0";
    QTest::newRow("half rounds away from zero") << 2.5 << "0"
                                                << "3";
    // The double nearest 1.005 lies a little below it, yet 1.01 is expected, so rounding works on
    // the decimal digits and not on the binary value.
    QTest::newRow("decimal half as written") << 1.005 << "0.00"
                                             << "1.01";
    QTest::newRow("escaped placeholder") << 5.0 << "\\#0"
                                         << "#5";
    QTest::newRow("other characters stand") << 5.0 << "0 SEC"
                                            << "5 SEC";
    // Optional decimals that would be zero are dropped along with the point itself, giving "2" and
    // not "2.".
    QTest::newRow("optional decimals dropped") << 2.0 << "0.##"
                                               << "2";
    QTest::newRow("optional decimals kept") << 2.5 << "0.##"
                                            << "2.5";
}

void NumberTextTest::pattern()
{
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QCOMPARE(formatPattern(value, pattern), text);
}

// For each v, digits is v padded to four places. For v = 42 that is "0042", so the expected texts
// are "004.2", "00.42", "0.042" and "0042". Each float quotient, such as float(3) / 10 with its
// binary error, must still print the meter's digits.
void NumberTextTest::floatPatternsShowEveryMeterDigitExactly()
{
    // The decoder divides four meter digits by 10, 100 or 1000 in single precision;
    // every one of the 10000 digit combinations must come out as the meter shows it.
    for (int v = 0; v <= 9999; ++v) {
        const QString digits = QString::number(v).rightJustified(4, u'0');
        QCOMPARE(formatPattern(float(v) / 10, QStringLiteral("000.0")),
                 digits.left(3) + u'.' + digits.right(1));
        QCOMPARE(formatPattern(float(v) / 100, QStringLiteral("00.00")),
                 digits.left(2) + u'.' + digits.right(2));
        QCOMPARE(formatPattern(float(v) / 1000, QStringLiteral("0.000")),
                 digits.left(1) + u'.' + digits.right(3));
        QCOMPARE(formatPattern(float(v), QStringLiteral("0000")), digits);
    }
    // Single-precision values that sit just below a half still round as written.
    QCOMPARE(formatPattern(2.675f, QStringLiteral("0.00")), QStringLiteral("2.68"));
}

namespace {

// Makes a German LC_NUMERIC available, building it in `dir` when the system has
// none installed. Returns false when that is impossible here.
bool useGermanNumericLocale(const QTemporaryDir &dir)
{
    // Each of these common spellings of the German locale name is tried before any locale is
    // built.
    for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
        if (std::setlocale(LC_NUMERIC, name))
            return true;
    // When none is installed, localedef builds one from the de_DE source and UTF-8 charmap into
    // the temporary folder.
    const QString target = dir.filePath(QStringLiteral("de_DE.UTF-8"));
    QProcess localedef;
    localedef.start(QStringLiteral("localedef"), {QStringLiteral("-i"), QStringLiteral("de_DE"),
                                                  QStringLiteral("-f"), QStringLiteral("UTF-8"), target});
    // A timeout after 60 seconds or a crash of localedef ends the attempt at once. Otherwise
    // setlocale below decides whether the built locale is usable.
    if (!localedef.waitForFinished(60000) || localedef.exitStatus() != QProcess::NormalExit)
        return false;
    // glibc's setlocale looks for locales in LOCPATH, which points it at the one just built.
    qputenv("LOCPATH", dir.path().toLocal8Bit());
    return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
}

} // namespace

// Two stages. First the Qt default locale is set to German, then also the C library's LC_NUMERIC.
// In both, texts must keep '.' and read "22,5" as 22.
void NumberTextTest::textsIgnoreTheLocale()
{
    // A failing QCOMPARE inside the lambda returns only from the lambda, so each call is followed
    // by a check of QTest::currentTestFailed.
    const auto check = [] {
        QCOMPARE(numericValue(QStringLiteral("22.5")), 22.5);
        QCOMPARE(numericValue(QStringLiteral("22,5")), 22.0);
        QCOMPARE(numberText(22.5), QStringLiteral(" 22.5"));
        QCOMPARE(generalNumber(-1.25f), QStringLiteral("-1.25"));
        QCOMPARE(formatPattern(1234.5, QStringLiteral("#00.00")), QStringLiteral("1234.50"));
        QCOMPARE(formatPattern(float(123) / 100, QStringLiteral("00.00")), QStringLiteral("01.23"));
    };

    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // This proves the German locale really uses a comma, so the checks that follow are not passing
    // for lack of one.
    QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
    check();
    // The C locale is restored before leaving so that a failure here does not change the locale
    // for the tests that run later.
    if (QTest::currentTestFailed())
        return QLocale::setDefault(QLocale::c());

    // The folder must live until the locales are reset, since a built locale is read from it.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const bool german = useGermanNumericLocale(dir);
    if (german) {
        // QCOMPARE on two C strings compares their characters, so this checks that the C library
        // now uses ','.
        QCOMPARE(std::localeconv()->decimal_point, ",");
        check();
    }
    // Both locales are reset before any skip, because QSKIP leaves the test function at once.
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());
    // The skip still passes the Qt stage; it only reports that the C-library stage did not run.
    if (!german)
        QSKIP("No German LC_NUMERIC could be made; checked under QLocale only");
}

// The palette has 16 entries. Any other index wraps onto them, negative ones too: 16 gives entry 0
// and -1 gives entry 15.
void NumberTextTest::paletteEntries_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QColor>("colour");

    QTest::newRow("0 black") << 0 << QColor(0, 0, 0);
    QTest::newRow("4 red") << 4 << QColor(128, 0, 0);
    QTest::newRow("6 brown") << 6 << QColor(128, 128, 0);
    QTest::newRow("7 light grey") << 7 << QColor(192, 192, 192);
    QTest::newRow("9 light blue") << 9 << QColor(0, 0, 255);
    QTest::newRow("14 yellow") << 14 << QColor(255, 255, 0);
    QTest::newRow("15 white") << 15 << QColor(255, 255, 255);
    QTest::newRow("16 wraps to black") << 16 << QColor(0, 0, 0);
    QTest::newRow("-1 wraps to white") << -1 << QColor(255, 255, 255);
}

void NumberTextTest::paletteEntries()
{
    QFETCH(int, index);
    QFETCH(QColor, colour);
    QCOMPARE(paletteColor(index), colour);
}

// A test main with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(NumberTextTest)
#include "tst_numbertext.moc"
