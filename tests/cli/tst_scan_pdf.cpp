#include "common/text_file.h"
#include "quote_photos.h"
#include "support/cli_run.h"
#include "support/test_support.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace pixtally::test;

namespace {

QString PdfText(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("<pdftotext failed>");
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Standard error without what Qt's GUI start-up says about the machine
// (no XDG_RUNTIME_DIR on a build server).
QString Errors(const QByteArray &err)
{
    QStringList lines = QString::fromUtf8(err).split(QLatin1Char('\n'));
    lines.removeIf([](const QString &line) { return line.startsWith(QLatin1String("QStandardPaths: ")); });
    return lines.join(QLatin1Char('\n'));
}

// Column widths that fit A4: the pixel size, resolution, depth and folder
// path hidden, the rest narrowed (167.5 mm with 序号).
const QStringList kNarrowColumns = {
    "blFloderName=80", "blFileName=160", "blWidth=60", "blHeight=60", "blNum=40",     "blPixWH=0",
    "blPixPer=0",      "blColorBit=0",   "blArea=70",  "blPrice=80",  "blFilePath=0", "blMoney=70",
};

} // namespace

class ScanPdfTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void quote_data();
    void quote();
    void defaultWidthsStayInsideTheMargins();
    void failures_data();
    void failures();

private:
    QTemporaryDir dir_;
    QTemporaryDir outputs_; // of the failures: stays empty
    QString folder_;
};

void ScanPdfTest::initTestCase()
{
    QVERIFY2(!qEnvironmentVariable("PIXTALLY_CLI").isEmpty(), "PIXTALLY_CLI names the built tool");
    folder_ = dir_.filePath(QStringLiteral("婚纱"));
    MakeQuotePhotos(folder_, true);
}

void ScanPdfTest::quote_data()
{
    QTest::addColumn<QStringList>("options"); // with --format pdf in either spelling
    QTest::addColumn<QStringList>("config");  // lines of Config.dat after [Setting]
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    const QStringList rows = {"a.jpg", "c.jpg", "d.jpg", "合计:", "3", "0.0960", "4.80", "婚纱/sub"};
    QTest::newRow("customer, note, title and footer")
        << QStringList{"--format", "pdf", "--customer", "张三影楼", "--note", "周五取件"}
        << kNarrowColumns + QStringList{"PrintTile=照片冲印报价单", "PrintName=谢谢惠顾[回车]电话：123"}
        << rows + QStringList{"照片冲印报价单", "客户名称：张三影楼",
                              "备注:周五取件",  "谢谢惠顾",
                              "电话：123",      "扫描：",
                              "打印：",         "序号",
                              "文件夹名",       "宽(cm)",
                              "单价(元/㎡)"}
        << QStringList{"像素尺寸", "文件路径", "[回车]"};
    // A fresh window's columns are 337.5 mm wide together: scaled to A4, the
    // amounts and the right-aligned times are on the page.
    QTest::newRow("defaults") << QStringList{"--format", "pdf"} << QStringList()
                              << QStringList{"a.jpg",      "c.jpg", "d.jpg", "合计:", "婚纱/sub",
                                             "客户名称：", "数量",  "金额",  "4.80",  "打印："}
                              << QStringList{"备注:"};
    QTest::newRow("times off, format written with =")
        << QStringList{"--customer", "李四", "--format=pdf"} << kNarrowColumns + QStringList{"blPrintTime=0"}
        << rows + QStringList{"客户名称：李四"} << QStringList{"扫描：", "打印："};
}

// The quote on A4 as the preview shows it, every text and digit readable
// from the PDF; nothing on standard output.
void ScanPdfTest::quote()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, config);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);

    ScopedDataHome home;
    if (!config.isEmpty())
        QCOMPARE(ErrorMessage(
                     pixtally::WriteTextLines(home.file("Config.dat"), QStringList{"[Setting]"} + config)),
                 QString());
    const QString pdf = dir_.filePath(QStringLiteral("报价 %1.pdf").arg(QTest::currentDataTag()));
    const Run run = RunCli(QStringList{"scan", "-r", folder_, "--output", pdf} + options);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(Errors(run.err), QString());

    const QString text = PdfText(pdf);
    for (const QString &expected : present)
        QVERIFY2(text.contains(expected), qPrintable(expected + "\n" + text));
    for (const QString &unexpected : absent)
        QVERIFY2(!text.contains(unexpected), qPrintable(unexpected + "\n" + text));
}

// A fresh installation's column widths are far wider than A4: the table is
// narrowed to the paper, so the amounts and their total are on it and no
// ink falls in the 15 mm margins left and right.
void ScanPdfTest::defaultWidthsStayInsideTheMargins()
{
    const ScopedDataHome home; // no Config.dat
    const QString pdf = dir_.filePath("default-widths.pdf");
    QCOMPARE(RunCli({"scan", "-r", folder_, "--format", "pdf", "--output", pdf, "--customer", "张三影楼"})
                 .exitCode,
             0);
    constexpr double kMargin = 150 / 254.0 * 72; // 15 mm in points

    QProcess words;
    words.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    QVERIFY(words.waitForFinished(30000) && words.exitCode() == 0);
    const QString html = QString::fromUtf8(words.readAllStandardOutput());
    const QRegularExpressionMatch page =
        QRegularExpression(QStringLiteral("<page width=\"([\\d.]+)\"")).match(html);
    QVERIFY2(page.hasMatch(), qPrintable(html.left(400)));
    const double pageWidth = page.captured(1).toDouble();
    for (const QString &word : {QStringLiteral("金额"), QStringLiteral("4.80")}) {
        const QRegularExpressionMatch box =
            QRegularExpression(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"[\\d.]+\" xMax=\"([\\d.]+)\" "
                                              "yMax=\"[\\d.]+\">%1</word>")
                                   .arg(QRegularExpression::escape(word)))
                .match(html);
        QVERIFY2(box.hasMatch(), qPrintable(word + QLatin1Char('\n') + html));
        QVERIFY2(box.captured(1).toDouble() >= kMargin && box.captured(2).toDouble() <= pageWidth - kMargin,
                 qPrintable(word + QLatin1Char(' ') + box.captured(0)));
    }

    // One pixel a point; the strips are the pixels wholly inside a margin.
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-gray"), QStringLiteral("-r"), QStringLiteral("72"),
                  QStringLiteral("-singlefile"), pdf, dir_.filePath("default-widths")});
    QVERIFY(render.waitForFinished(30000) && render.exitCode() == 0);
    const QImage image(dir_.filePath("default-widths.pgm"));
    QVERIFY(!image.isNull());
    const int left = int(std::floor(kMargin));
    const int right = int(std::ceil(image.width() - kMargin));
    int inkedStripPixels = 0;
    int inkedPagePixels = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool ink = qGray(image.pixel(x, y)) < 250;
            inkedPagePixels += ink ? 1 : 0;
            inkedStripPixels += ink && (x < left || x >= right) ? 1 : 0;
        }
    }
    QVERIFY(inkedPagePixels > 1000); // the page was drawn
    QCOMPARE(inkedStripPixels, 0);
}

void ScanPdfTest::failures_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    QTest::newRow("no output file") << QStringList{"--format", "pdf"} << 2
                                    << "pixtally-cli scan: --format pdf needs --output FILE";
    QTest::newRow("folder of the output missing")
        << QStringList{"--format", "pdf", "--output", outputs_.filePath("missing/报价.pdf")} << 1
        << "pixtally-cli scan: cannot write " + outputs_.filePath("missing/报价.pdf");
    QTest::newRow("unknown format") << QStringList{"--format", "png", "--output", outputs_.filePath("x.png")}
                                    << 2 << "pixtally-cli scan: unknown format: png";
}

void ScanPdfTest::failures()
{
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    ScopedDataHome home;
    const Run run = RunCli(QStringList{"scan", folder_} + options);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(Errors(run.err).startsWith(message), run.err.constData());
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(QDir(outputs_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

QTEST_GUILESS_MAIN(ScanPdfTest)
#include "tst_scan_pdf.moc"
