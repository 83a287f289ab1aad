#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QtTest>

namespace {

// This test doubles as two programs, started through links to it:
//  - "pixtally": writes the arguments it was started with, each ended by a
//    NUL, to launched.txt beside the link;
//  - "xdg-mime": answers "query default inode/directory" as a GLib desktop
//    does: the first default named in the operator's mimeapps.list files,
//    else the operator's own first entry listing inode/directory, else the
//    system's file manager.
const QString kSystemFileManager = QStringLiteral("org.example.Files.desktop");

// The link named "pixtally" that `path` is or leads to (Nautilus starts a
// link to the program under the entry's caption), or nothing.
QString ProgramLink(QString path)
{
    for (int hops = 0; hops < 8; ++hops) {
        const QFileInfo info(path);
        if (info.fileName() == QLatin1String("pixtally"))
            return path;
        if (!info.isSymLink())
            break;
        path = info.symLinkTarget();
    }
    return {};
}

int RecordLaunch(const QString &programLink, int argc, char *argv[])
{
    // Written beside, then renamed: the test sees the whole file or none.
    const QDir dir = QFileInfo(programLink).dir();
    QFile out(dir.filePath(QStringLiteral("launched.txt.part")));
    if (!out.open(QIODevice::WriteOnly))
        return 1;
    for (int i = 1; i < argc; ++i)
        out.write(QByteArray(argv[i]) + '\0');
    out.close();
    return QFile::rename(out.fileName(), dir.filePath(QStringLiteral("launched.txt"))) ? 0 : 1;
}

QString DefaultIn(const QString &mimeappsList)
{
    QFile file(mimeappsList);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    bool inDefaults = false;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith('['))
            inDefaults = line.trimmed() == "[Default Applications]";
        else if (inDefaults && line.startsWith("inode/directory="))
            return QString::fromUtf8(line.mid(16)).section(QLatin1Char(';'), 0, 0).trimmed();
    }
    return {};
}

int AnswerXdgMime()
{
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    for (const QString &list : {qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mimeapps.list"),
                                dataHome + QStringLiteral("/applications/mimeapps.list")}) {
        const QString found = DefaultIn(list);
        if (!found.isEmpty()) {
            std::printf("%s\n", qPrintable(found));
            return 0;
        }
    }
    QDir applications(dataHome + QStringLiteral("/applications"));
    for (const QString &name :
         applications.entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name)) {
        QFile file(applications.filePath(name));
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains("\nMimeType=inode/directory")) {
            std::printf("%s\n", qPrintable(name));
            return 0;
        }
    }
    std::printf("%s\n", qPrintable(kSystemFileManager));
    return 0;
}

// The captions, English the one without a locale, Chinese for zh_CN.
const QString kEnglishCaption = QStringLiteral("Scan with Pixtally...");
const QString kChineseCaption = QStringLiteral("用Velmor图片尺寸工具扫描...");
// Nemo action and Thunar action as written for kProgramDir below.
const QString kFolderName = QStringLiteral("My photos 'summer' \"2024\" $HOME");
const QString kProgramDirName = QStringLiteral("Pix tally's \"apps\" $HOME");

// A home of our own: HOME, the XDG folders and the system configuration
// folder all lie in a temporary folder; the program, its data folder and the
// folder to scan lie beside it. The locale is C unless a test sets another.
class Home
{
public:
    Home()
    {
        QDir().mkpath(home());
        QDir().mkpath(programDir());
        QDir().mkpath(folder());
        QDir().mkpath(bin());
        QFile::link(QCoreApplication::applicationFilePath(), program());
        QFile::link(QCoreApplication::applicationFilePath(), bin() + QStringLiteral("/xdg-mime"));
    }

    QString home() const { return root_.filePath(QStringLiteral("home")); }
    QString dataHome() const { return home() + QStringLiteral("/.local/share"); }
    QString configHome() const { return home() + QStringLiteral("/.config"); }
    QString systemConfig() const { return root_.filePath(QStringLiteral("etc/xdg")); }
    QString programDir() const { return root_.filePath(kProgramDirName); }
    QString program() const { return programDir() + QStringLiteral("/pixtally"); }
    QString folder() const { return root_.filePath(kFolderName); }
    QString bin() const { return root_.filePath(QStringLiteral("bin")); }
    QString dataFolder() const { return root_.filePath(QStringLiteral("data")); }

    void setLocale(const QString &locale) { locale_ = locale; }

    // The language chosen in the window's settings (PixtallyLanguage: 0
    // follows the locale, 1 Chinese, 2 English), written into Config.dat as
    // the window writes it: GB18030, CR LF, with a Chinese print title.
    void chooseLanguage(int choice) const
    {
        write(dataFolder() + QStringLiteral("/Config.dat"),
              "[Setting]\r\nPrintTitle=\xB1\xA8\xBC\xDB\xB5\xA5\r\nPixtallyLanguage=" +
                  QByteArray::number(choice) + "\r\n");
    }

    // `fakeXdgMime` puts the xdg-mime above first on the PATH.
    QProcessEnvironment environment(bool fakeXdgMime = false) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home());
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome());
        env.insert(QStringLiteral("XDG_CONFIG_DIRS"), systemConfig());
        env.insert(QStringLiteral("PIXTALLY_HOME"), dataFolder());
        env.insert(QStringLiteral("LANG"), locale_);
        for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
            env.remove(QString::fromLatin1(variable));
        env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
        env.remove(QStringLiteral("DESKTOP_SESSION"));
        if (fakeXdgMime)
            env.insert(QStringLiteral("PATH"), bin() + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
        return env;
    }

    int run(const QString &program, const QStringList &arguments, bool fakeXdgMime = false,
            QByteArray *out = nullptr) const
    {
        QProcess process;
        process.setProcessEnvironment(environment(fakeXdgMime));
        process.start(program, arguments);
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
            return -1;
        if (out)
            *out = process.readAllStandardOutput() + process.readAllStandardError();
        return process.exitCode();
    }

    int shellbind(const QStringList &arguments, bool fakeXdgMime = false) const
    {
        return run(qEnvironmentVariable("PIXTALLY_SHELLBIND"), arguments, fakeXdgMime);
    }
    int add(bool fakeXdgMime = false) const
    {
        return shellbind({QStringLiteral("AddReg-") + program()}, fakeXdgMime);
    }
    int remove(bool fakeXdgMime = false) const { return shellbind({QStringLiteral("DelReg")}, fakeXdgMime); }

    // Every file under the home, by path below it; a link as "-> target".
    QMap<QString, QByteArray> files() const
    {
        QMap<QString, QByteArray> files;
        QDirIterator it(home(), QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QFileInfo info(path);
            QFile file(path);
            files.insert(path.mid(home().size() + 1),
                         info.isSymLink()
                             ? "-> " + info.symLinkTarget().toUtf8()
                             : (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?")));
        }
        return files;
    }

    QByteArray read(const QString &path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void write(const QString &path, const QByteArray &bytes) const
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // What the fake pixtally was last started with; waits for it to have
    // renamed its record into place.
    QStringList launched() const
    {
        const QString path = programDir() + QStringLiteral("/launched.txt");
        if (!QTest::qWaitFor([&] { return QFile::exists(path); }, 20000))
            return {QStringLiteral("(not started)")};
        QStringList arguments;
        for (const QByteArray &argument : read(path).split('\0'))
            arguments << QString::fromUtf8(argument);
        arguments.removeLast();
        QFile::remove(path);
        return arguments;
    }

    // A desktop entry that runs `commandLine` as GLib parses a command line
    // (the way Nemo starts its actions), for `gio launch`.
    QString launcherFor(const QString &commandLine) const
    {
        QString exec = commandLine;
        exec.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('%'), QStringLiteral("%%"));
        const QString path = root_.filePath(QStringLiteral("launcher.desktop"));
        write(path, ("[Desktop Entry]\nType=Application\nName=launcher\nExec=" + exec + "\n").toUtf8());
        return path;
    }

private:
    QTemporaryDir root_;
    QString locale_ = QStringLiteral("C.UTF-8");
};

QString OpenWithPath(const Home &h)
{
    return h.dataHome() + QStringLiteral("/applications/pixtally-scan-folder.desktop");
}
QString DolphinPath(const Home &h)
{
    return h.dataHome() + QStringLiteral("/kio/servicemenus/pixtally-scan-folder.desktop");
}
QString NautilusPath(const Home &h, const QString &caption = kChineseCaption)
{
    return h.dataHome() + QStringLiteral("/nautilus/scripts/") + caption;
}
QString NemoPath(const Home &h)
{
    return h.dataHome() + QStringLiteral("/nemo/actions/pixtally-scan-folder.nemo_action");
}
QString ThunarPath(const Home &h)
{
    return h.configHome() + QStringLiteral("/Thunar/uca.xml");
}

QString LineStarting(const QByteArray &text, const QByteArray &start)
{
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith(start))
            return QString::fromUtf8(line);
    }
    return {};
}

// Single quotes as g_shell_quote writes them, which Thunar puts for %f.
QString GShellQuote(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("'\\''")) +
           QLatin1Char('\'');
}

// The text of the first element opened by exactly "<element>" (which may
// hold attributes).
QString XmlText(const QByteArray &xml, const QByteArray &element)
{
    const qsizetype start = xml.indexOf("<" + element + ">");
    const qsizetype end = xml.indexOf("</" + element.split(' ').first() + ">", start);
    if (start < 0 || end < 0)
        return {};
    const QByteArray raw = xml.mid(start + element.size() + 2, end - start - element.size() - 2);
    return QString::fromUtf8(raw)
        .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

// The keys of each group of a desktop-format file, by group name.
QMap<QString, QMap<QString, QString>> DesktopGroups(const QByteArray &text)
{
    QMap<QString, QMap<QString, QString>> groups;
    QString group;
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith('[') && line.endsWith(']'))
            group = QString::fromUtf8(line.mid(1, line.size() - 2));
        else if (const qsizetype equals = line.indexOf('='); equals > 0 && !line.startsWith('#'))
            groups[group].insert(QString::fromUtf8(line.left(equals)),
                                 QString::fromUtf8(line.mid(equals + 1)));
    }
    return groups;
}

// The caption of a language choice in Config.dat (1 Chinese, 2 English).
QString CaptionOfChoice(int choice)
{
    return choice == 2 ? kEnglishCaption : kChineseCaption;
}

// What lies in Nautilus's scripts folder, broken links included.
QStringList NautilusScripts(const Home &h)
{
    return QDir(h.dataHome() + QStringLiteral("/nautilus/scripts"))
        .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Thunar's own uca.xml with two actions of the operator's, as Thunar writes it.
const QByteArray kOperatorActions =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<actions>\n"
    "<action>\n"
    "\t<icon>utilities-terminal</icon>\n"
    "\t<name>Open Terminal Here</name>\n"
    "\t<unique-id>1354019311421-1</unique-id>\n"
    "\t<command>exo-open --working-directory %f --launch TerminalEmulator</command>\n"
    "\t<description>Example for a custom action</description>\n"
    "\t<patterns>*</patterns>\n"
    "\t<startup-notify/>\n"
    "\t<directories/>\n"
    "</action>\n"
    "<action>\n"
    "\t<icon>image-x-generic</icon>\n"
    "\t<name>Resize &amp; send</name>\n"
    "\t<unique-id>1700000000000-2</unique-id>\n"
    "\t<command>resize-send %F</command>\n"
    "\t<description></description>\n"
    "\t<patterns>*.jpg;*.png</patterns>\n"
    "\t<image-files/>\n"
    "</action>\n"
    "</actions>\n";

} // namespace

class ShellbindTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addWritesEveryEntry();
    void entriesCarryBothCaptions_data();
    void entriesCarryBothCaptions();
    void nautilusScriptInProgramLanguage_data();
    void nautilusScriptInProgramLanguage();
    void scriptOfTheOtherLanguage_data();
    void scriptOfTheOtherLanguage();
    void entryStartsProgramWithFolder_data();
    void entryStartsProgramWithFolder();
    void addTwiceRemoveTwice();
    void thunarActionsKeptByteForByte_data();
    void thunarActionsKeptByteForByte();
    void thunarFileWithoutActionsListLeftAlone();
    void damagedThunarFilesKeptByteForByte_data();
    void damagedThunarFilesKeptByteForByte();
    void filesOfOurNamesNotOursStay_data();
    void filesOfOurNamesNotOursStay();
    void folderOpenerUnchangedByXdgMime();
    void folderOpenerKeptWhereOursWouldTakeOver_data();
    void folderOpenerKeptWhereOursWouldTakeOver();
    void explicitFolderOpenerNeedsNothingKept();
    void damagedMimeappsListsKeepTheOperatorsLines_data();
    void damagedMimeappsListsKeepTheOperatorsLines();
    void badCommandsChangeNothing_data();
    void badCommandsChangeNothing();
    void pathSplitAtBlanksIsJoined();
};

void ShellbindTest::addWritesEveryEntry()
{
    Home h;
    QCOMPARE(h.add(), 0);

    const QByteArray openWith = h.read(OpenWithPath(h));
    QCOMPARE(LineStarting(openWith, "MimeType="), QStringLiteral("MimeType=inode/directory"));
    QCOMPARE(LineStarting(openWith, "NoDisplay="), QStringLiteral("NoDisplay=true"));
    // Double quotes around the path, with " and $ escaped by a backslash
    // that the string escaping doubles.
    const QString quotedProgram = QString(h.program())
                                      .replace(QLatin1Char('"'), QStringLiteral("\\\\\""))
                                      .replace(QLatin1Char('$'), QStringLiteral("\\\\$"));
    QCOMPARE(LineStarting(openWith, "Exec="), QStringLiteral("Exec=\"%1\" %f").arg(quotedProgram));

    const QByteArray dolphin = h.read(DolphinPath(h));
    QCOMPARE(LineStarting(dolphin, "Type="), QStringLiteral("Type=Service"));
    QCOMPARE(LineStarting(dolphin, "MimeType="), QStringLiteral("MimeType=inode/directory;"));
    QCOMPARE(LineStarting(dolphin, "Exec="), QStringLiteral("Exec=\"%1\" %f").arg(quotedProgram));
    // Dolphin ignores service menus of the operator's that are not executable.
    QVERIFY(QFileInfo(DolphinPath(h)).isExecutable());

    QVERIFY(QFileInfo(NautilusPath(h)).isSymLink());
    QCOMPARE(QFileInfo(NautilusPath(h)).symLinkTarget(), h.program());

    const QByteArray nemo = h.read(NemoPath(h));
    QCOMPARE(LineStarting(nemo, "Selection="), QStringLiteral("Selection=s"));
    QCOMPARE(LineStarting(nemo, "Extensions="), QStringLiteral("Extensions=dir;"));
    QCOMPARE(LineStarting(nemo, "Quote="), QStringLiteral("Quote=double"));
    QCOMPARE(LineStarting(nemo, "Exec="),
             QStringLiteral("Exec=") +
                 GShellQuote(h.program()).replace(QLatin1Char('\\'), QStringLiteral("\\\\")) +
                 QStringLiteral(" %U"));

    const QByteArray thunar = h.read(ThunarPath(h));
    QCOMPARE(XmlText(thunar, "command"), GShellQuote(h.program()) + QStringLiteral(" %f"));
    QVERIFY(thunar.contains("<directories/>"));

    // Nothing else: the lock is gone, no mimeapps.list was needed.
    QCOMPARE(h.files().keys(),
             (QStringList{".config/Thunar/uca.xml", ".local/share/applications/pixtally-scan-folder.desktop",
                          ".local/share/kio/servicemenus/pixtally-scan-folder.desktop",
                          ".local/share/nautilus/scripts/" + kChineseCaption,
                          ".local/share/nemo/actions/pixtally-scan-folder.nemo_action"}));

    const QString validate = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validate.isEmpty())
        QSKIP("desktop-file-validate is not installed");
    QByteArray report;
    QCOMPARE(h.run(validate, {OpenWithPath(h)}, false, &report), 0);
    QCOMPARE(report, QByteArray());
    // A service menu is KDE's own kind of entry: the validator knows
    // MimeType and Actions only for applications. Nothing else may be wrong.
    h.run(validate, {DolphinPath(h)}, false, &report);
    for (const QByteArray &line : report.trimmed().split('\n')) {
        QVERIFY2((line.contains("key \"MimeType\"") || line.contains("key \"Actions\"")) &&
                     line.contains("the type is \"Service\""),
                 line.constData());
    }
}

void ShellbindTest::entriesCarryBothCaptions_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("groups"); // the groups that name the entry
    QTest::newRow("Open with") << "openWith" << QStringList{"Desktop Entry"};
    QTest::newRow("Dolphin") << "dolphin" << QStringList{"Desktop Entry", "Desktop Action scanFolder"};
    QTest::newRow("Nemo") << "nemo" << QStringList{"Nemo Action"};
    QTest::newRow("Thunar") << "thunar" << QStringList();
}

// English without a locale, Chinese for zh_CN, whatever language the
// program speaks when the entries are added.
void ShellbindTest::entriesCarryBothCaptions()
{
    QFETCH(QString, entry);
    QFETCH(QStringList, groups);
    for (const int choice : {1, 2}) {
        Home h;
        h.chooseLanguage(choice);
        QCOMPARE(h.add(), 0);
        if (entry == QLatin1String("thunar")) {
            const QByteArray thunar = h.read(ThunarPath(h));
            QCOMPARE(XmlText(thunar, "name"), kEnglishCaption);
            QCOMPARE(XmlText(thunar, "name xml:lang=\"zh_CN\""), kChineseCaption);
            QCOMPARE(thunar.count("<name"), 2);
            // As an XML reader finds them in our action.
            const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
            if (xmllint.isEmpty())
                QSKIP("xmllint is not installed");
            const QString action = QStringLiteral("/actions/action[unique-id='pixtally-scan-folder']");
            QByteArray english;
            QCOMPARE(h.run(xmllint,
                           {QStringLiteral("--xpath"), "string(" + action + "/name[not(@xml:lang)])",
                            ThunarPath(h)},
                           false, &english),
                     0);
            QCOMPARE(QString::fromUtf8(english).trimmed(), kEnglishCaption);
            QByteArray chinese;
            QCOMPARE(h.run(xmllint,
                           {QStringLiteral("--xpath"), "string(" + action + "/name[@xml:lang='zh_CN'])",
                            ThunarPath(h)},
                           false, &chinese),
                     0);
            QCOMPARE(QString::fromUtf8(chinese).trimmed(), kChineseCaption);
            continue;
        }
        const QString path = entry == QLatin1String("openWith")  ? OpenWithPath(h)
                             : entry == QLatin1String("dolphin") ? DolphinPath(h)
                                                                 : NemoPath(h);
        const QMap<QString, QMap<QString, QString>> found = DesktopGroups(h.read(path));
        for (const QString &group : groups) {
            QCOMPARE(found.value(group).value(QStringLiteral("Name")), kEnglishCaption);
            QCOMPARE(found.value(group).value(QStringLiteral("Name[zh_CN]")), kChineseCaption);
        }
        // No other group or locale names the entry.
        int names = 0;
        for (const QMap<QString, QString> &keys : found) {
            for (const QString &key : keys.keys())
                names += key == QLatin1String("Name") || key.startsWith(QLatin1String("Name["));
        }
        QCOMPARE(names, 2 * groups.size());
    }
}

void ShellbindTest::nautilusScriptInProgramLanguage_data()
{
    QTest::addColumn<int>("choice"); // PixtallyLanguage in Config.dat; -1: no Config.dat
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Chinese chosen, English locale") << 1 << "en_US.UTF-8" << kChineseCaption;
    QTest::newRow("English chosen, C locale") << 2 << "C.UTF-8" << kEnglishCaption;
    QTest::newRow("following an English locale") << 0 << "en_GB.UTF-8" << kEnglishCaption;
    QTest::newRow("following a Chinese locale") << 0 << "zh_CN.UTF-8" << kChineseCaption;
    QTest::newRow("no settings, German locale") << -1 << "de_DE.UTF-8" << kEnglishCaption;
    QTest::newRow("no settings, C locale") << -1 << "C.UTF-8" << kChineseCaption;
}

// A script's caption is its file name: it takes the language the program
// speaks when the entries are added.
void ShellbindTest::nautilusScriptInProgramLanguage()
{
    QFETCH(int, choice);
    QFETCH(QString, locale);
    QFETCH(QString, caption);
    Home h;
    h.setLocale(locale);
    if (choice >= 0)
        h.chooseLanguage(choice);
    QCOMPARE(h.add(), 0);
    QCOMPARE(NautilusScripts(h), QStringList{caption});
    QCOMPARE(QFileInfo(NautilusPath(h, caption)).symLinkTarget(), h.program());
    QCOMPARE(h.remove(), 0);
    QCOMPARE(NautilusScripts(h), QStringList());
}

void ShellbindTest::scriptOfTheOtherLanguage_data()
{
    QTest::addColumn<int>("addedIn"); // PixtallyLanguage when the entries were added
    QTest::addColumn<int>("nowIn");
    QTest::newRow("added in English, now Chinese") << 2 << 1;
    QTest::newRow("added in Chinese, now English") << 1 << 2;
}

// The operator changed the language after adding the entries.
void ShellbindTest::scriptOfTheOtherLanguage()
{
    QFETCH(int, addedIn);
    QFETCH(int, nowIn);
    Home h;
    h.write(h.dataHome() + QStringLiteral("/nautilus/scripts/Resize"), "#!/bin/sh\n");
    const QMap<QString, QByteArray> before = h.files();

    // Removing takes the script added under the other caption.
    h.chooseLanguage(addedIn);
    QCOMPARE(h.add(), 0);
    h.chooseLanguage(nowIn);
    QCOMPARE(h.remove(), 0);
    QCOMPARE(h.files(), before);

    // Adding again leaves one script, under the new caption.
    h.chooseLanguage(addedIn);
    QCOMPARE(h.add(), 0);
    h.chooseLanguage(nowIn);
    QCOMPARE(h.add(), 0);
    QStringList expected{QStringLiteral("Resize"), CaptionOfChoice(nowIn)};
    expected.sort();
    QCOMPARE(NautilusScripts(h), expected);
    QCOMPARE(QFileInfo(NautilusPath(h, CaptionOfChoice(nowIn))).symLinkTarget(), h.program());
    QCOMPARE(h.remove(), 0);
    QCOMPARE(h.files(), before);
}

void ShellbindTest::entryStartsProgramWithFolder_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("Open with") << "openWith";
    QTest::newRow("Dolphin") << "dolphin";
    QTest::newRow("Nautilus") << "nautilus";
    QTest::newRow("Nemo") << "nemo";
    QTest::newRow("Thunar") << "thunar";
}

// Each entry is started the way its file manager starts it, on a folder
// whose name holds blanks, both quotes and a $, from a program folder with
// the same.
void ShellbindTest::entryStartsProgramWithFolder()
{
    QFETCH(QString, entry);
    Home h;
    QCOMPARE(h.add(), 0);
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    const auto gioLaunch = [&](const QString &desktopFile, const QStringList &files) {
        if (gio.isEmpty())
            QSKIP("gio is not installed");
        QCOMPARE(h.run(gio, QStringList{QStringLiteral("launch"), desktopFile} + files), 0);
    };

    if (entry == QLatin1String("openWith")) {
        gioLaunch(OpenWithPath(h), {h.folder()});
        QCOMPARE(h.launched(), QStringList{h.folder()});
    } else if (entry == QLatin1String("dolphin")) {
        // The action's Exec line in an application entry of its own.
        const QString exec = LineStarting(h.read(DolphinPath(h)), "Exec=");
        const QString path = h.dataHome() + QStringLiteral("/dolphin-action.desktop");
        h.write(path, ("[Desktop Entry]\nType=Application\nName=action\n" + exec + "\n").toUtf8());
        gioLaunch(path, {h.folder()});
        QCOMPARE(h.launched(), QStringList{h.folder()});
    } else if (entry == QLatin1String("nautilus")) {
        // Nautilus runs the script with the chosen items as its arguments.
        QCOMPARE(h.run(NautilusPath(h), {h.folder()}), 0);
        QCOMPARE(h.launched(), QStringList{h.folder()});
    } else if (entry == QLatin1String("nemo")) {
        // Nemo puts the item's URI in double quotes for %U and runs the
        // line as GLib parses a command line.
        QString exec = LineStarting(h.read(NemoPath(h)), "Exec=").mid(5);
        exec.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
        const QString uri = QUrl::fromLocalFile(h.folder()).toString(QUrl::FullyEncoded);
        exec.replace(QStringLiteral("%U"), QLatin1Char('"') + uri + QLatin1Char('"'));
        gioLaunch(h.launcherFor(exec), {});
        const QStringList launched = h.launched();
        QCOMPARE(launched.size(), 1);
        QVERIFY2(launched[0].startsWith(QLatin1String("file:///")), qPrintable(launched[0]));
        QCOMPARE(QUrl(launched[0]).toLocalFile(), h.folder());
    } else {
        // Thunar puts the quoted folder for %f and runs the line with /bin/sh.
        QString command = XmlText(h.read(ThunarPath(h)), "command");
        command.replace(QStringLiteral("%f"), GShellQuote(h.folder()));
        QCOMPARE(h.run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command}), 0);
        QCOMPARE(h.launched(), QStringList{h.folder()});
    }
}

void ShellbindTest::addTwiceRemoveTwice()
{
    Home h;
    // The operator's own files around ours.
    h.write(h.dataHome() + QStringLiteral("/applications/gimp.desktop"), "[Desktop Entry]\nName=GIMP\n");
    h.write(h.dataHome() + QStringLiteral("/applications/mimeapps.list"),
            "[Added Associations]\nimage/png=gimp.desktop;\n");
    h.write(h.dataHome() + QStringLiteral("/nemo/actions/other.nemo_action"), "[Nemo Action]\nName=Other\n");
    h.write(h.dataHome() + QStringLiteral("/nautilus/scripts/Resize"), "#!/bin/sh\n");
    h.write(ThunarPath(h), kOperatorActions);
    h.write(h.configHome() + QStringLiteral("/mimeapps.list"),
            "[Default Applications]\ntext/plain=gedit.desktop\n");
    const QMap<QString, QByteArray> before = h.files();

    QCOMPARE(h.add(), 0);
    const QMap<QString, QByteArray> once = h.files();
    QCOMPARE(once.size(), before.size() + 4);
    QCOMPARE(h.add(), 0);
    QCOMPARE(h.files(), once);
    QCOMPARE(h.read(ThunarPath(h)).count("<unique-id>pixtally-scan-folder</unique-id>"), 1);

    QCOMPARE(h.remove(), 0);
    QCOMPARE(h.files(), before);
    QCOMPARE(h.remove(), 0);
    QCOMPARE(h.files(), before);
}

void ShellbindTest::thunarActionsKeptByteForByte_data()
{
    QTest::addColumn<QByteArray>("operatorFile"); // "-" for none
    QTest::addColumn<QByteArray>("systemFile");   // "-" for none
    QTest::addColumn<QByteArray>("startsFrom");   // what ours is added to

    const QByteArray none = "-";
    const QByteArray system = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n\n  <action>\n"
                              "    <icon>utilities-terminal</icon>\n    <patterns>*</patterns>\n"
                              "    <name>Open Terminal Here</name>\n    <command>exo-open %f</command>\n"
                              "    <directories/>\n  </action>\n\n</actions>\n";
    QTest::newRow("the operator's actions") << kOperatorActions << system << kOperatorActions;
    QTest::newRow("all on one line")
        << QByteArray("<?xml version=\"1.0\"?><actions><action><name>x</name>"
                      "<unique-id>1-1</unique-id><command>x</command></action></actions>")
        << none
        << QByteArray("<?xml version=\"1.0\"?><actions><action><name>x</name>"
                      "<unique-id>1-1</unique-id><command>x</command></action></actions>");
    QTest::newRow("CR LF lines") << QByteArray(kOperatorActions).replace("\n", "\r\n") << none
                                 << QByteArray(kOperatorActions).replace("\n", "\r\n");
    QTest::newRow("none of the operator's: the system's") << none << system << system;
    QTest::newRow("none anywhere")
        << none << none << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n</actions>\n");
}

void ShellbindTest::thunarActionsKeptByteForByte()
{
    QFETCH(QByteArray, operatorFile);
    QFETCH(QByteArray, systemFile);
    QFETCH(QByteArray, startsFrom);
    Home h;
    if (operatorFile != "-")
        h.write(ThunarPath(h), operatorFile);
    if (systemFile != "-")
        h.write(h.systemConfig() + QStringLiteral("/Thunar/uca.xml"), systemFile);

    QCOMPARE(h.add(), 0);
    const QByteArray added = h.read(ThunarPath(h));
    // Everything before "</actions>" as it was, ours, then the rest as it was.
    const qsizetype end = startsFrom.lastIndexOf("</actions>");
    QVERIFY(added.startsWith(startsFrom.left(end) + "<action>\n"));
    QVERIFY(added.endsWith("</action>\n" + startsFrom.mid(end)));
    QCOMPARE(added.count("<action>"), startsFrom.count("<action>") + 1);
    QCOMPARE(XmlText(added.mid(end), "unique-id"), QStringLiteral("pixtally-scan-folder"));

    QCOMPARE(h.remove(), 0);
    if (operatorFile == "-")
        QVERIFY(!QFile::exists(ThunarPath(h)));
    else
        QCOMPARE(h.read(ThunarPath(h)), operatorFile);
}

void ShellbindTest::thunarFileWithoutActionsListLeftAlone()
{
    Home h;
    const QByteArray broken = "<?xml version=\"1.0\"?>\n<actions>\n<action><name>cut off";
    h.write(ThunarPath(h), broken);
    QCOMPARE(h.add(), 1);
    QCOMPARE(h.read(ThunarPath(h)), broken);
    // The other entries are written all the same.
    QVERIFY(QFile::exists(OpenWithPath(h)));
    QVERIFY(QFile::exists(NemoPath(h)));
    QCOMPARE(h.remove(), 0);
    QCOMPARE(h.read(ThunarPath(h)), broken);
}

void ShellbindTest::damagedThunarFilesKeptByteForByte_data()
{
    // Damaged uca.xml files kept in tests/data/thunar, each named after the
    // fault it showed (fuzzer findings).
    QTest::addColumn<QString>("path");
    const QDir data(QStringLiteral(PIXTALLY_TEST_DATA_DIR "/thunar"));
    const QStringList names = data.entryList(QDir::Files);
    QVERIFY(!names.isEmpty());
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << data.filePath(name);
}

void ShellbindTest::damagedThunarFilesKeptByteForByte()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray operatorFile = file.readAll();

    // What removing alone leaves: the operator's bytes less whole elements
    // of ours, if any.
    Home once;
    once.write(ThunarPath(once), operatorFile);
    QCOMPARE(once.remove(), 0);
    const QByteArray removed = once.read(ThunarPath(once));
    QCOMPARE(once.remove(), 0);
    QCOMPARE(once.read(ThunarPath(once)), removed);

    // Adding, then removing once or twice, leaves the same: an id of ours
    // that is not in a whole element of its own is the operator's.
    Home h;
    h.write(ThunarPath(h), operatorFile);
    h.add();
    QCOMPARE(h.remove(), 0);
    QCOMPARE(h.read(ThunarPath(h)), removed);
    QCOMPARE(h.remove(), 0);
    QCOMPARE(h.read(ThunarPath(h)), removed);
}

void ShellbindTest::filesOfOurNamesNotOursStay_data()
{
    // The program speaks Chinese (C locale): the operator's script has the
    // caption it adds under, or the one it removes when adding.
    QTest::addColumn<QString>("scriptCaption");
    QTest::newRow("script under the Chinese caption") << kChineseCaption;
    QTest::newRow("script under the English caption") << kEnglishCaption;
}

void ShellbindTest::filesOfOurNamesNotOursStay()
{
    QFETCH(QString, scriptCaption);
    Home h;
    h.write(NemoPath(h), "[Nemo Action]\nName=Somebody else's\n");
    h.write(NautilusPath(h, scriptCaption), "#!/bin/sh\necho mine\n");
    const QMap<QString, QByteArray> before = h.files();
    QCOMPARE(h.add(), 1);
    QCOMPARE(h.files().value(NemoPath(h).mid(h.home().size() + 1)),
             before.value(NemoPath(h).mid(h.home().size() + 1)));
    QCOMPARE(h.read(NautilusPath(h, scriptCaption)), QByteArray("#!/bin/sh\necho mine\n"));
    QVERIFY(QFile::exists(OpenWithPath(h)));
    QCOMPARE(h.remove(), 0);
    QCOMPARE(h.files(), before);
}

void ShellbindTest::folderOpenerUnchangedByXdgMime()
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        QSKIP("xdg-mime is not installed");
    Home h;
    const QStringList query{QStringLiteral("query"), QStringLiteral("default"),
                            QStringLiteral("inode/directory")};
    QByteArray before;
    QCOMPARE(h.run(xdgMime, query, false, &before), 0);
    QCOMPARE(h.add(), 0);
    QByteArray after;
    QCOMPARE(h.run(xdgMime, query, false, &after), 0);
    QCOMPARE(after, before);
    QCOMPARE(h.remove(), 0);
    QCOMPARE(h.run(xdgMime, query, false, &after), 0);
    QCOMPARE(after, before);
}

void ShellbindTest::folderOpenerKeptWhereOursWouldTakeOver_data()
{
    QTest::addColumn<QByteArray>("dataMimeapps"); // "-" for none
    QTest::addColumn<QByteArray>("kept");

    const QByteArray comment =
        "# Kept by pixtally-shellbind: its \"Open with\" entry is not to open folders\n";
    QTest::newRow("no mimeapps.list")
        << QByteArray("-") << comment + "[Default Applications]\ninode/directory=org.example.Files.desktop\n";
    QTest::newRow("other groups")
        << QByteArray("[Added Associations]\nimage/png=gimp.desktop;\n")
        << "[Added Associations]\nimage/png=gimp.desktop;\n\n" + comment +
               "[Default Applications]\ninode/directory=org.example.Files.desktop\n";
    QTest::newRow("other defaults")
        << QByteArray("[Default Applications]\nimage/png=gimp.desktop\n")
        << "[Default Applications]\n" + comment +
               "inode/directory=org.example.Files.desktop\nimage/png=gimp.desktop\n";
}

// Under a GLib desktop with no folder opener chosen anywhere, the
// operator's own entries come first: ours would open every folder.
void ShellbindTest::folderOpenerKeptWhereOursWouldTakeOver()
{
    QFETCH(QByteArray, dataMimeapps);
    QFETCH(QByteArray, kept);
    Home h;
    const QString list = h.dataHome() + QStringLiteral("/applications/mimeapps.list");
    if (dataMimeapps != "-")
        h.write(list, dataMimeapps);
    const QStringList query{QStringLiteral("query"), QStringLiteral("default"),
                            QStringLiteral("inode/directory")};
    const QString fake = h.bin() + QStringLiteral("/xdg-mime");
    QByteArray answer;
    QCOMPARE(h.run(fake, query, true, &answer), 0);
    QCOMPARE(answer, kSystemFileManager.toUtf8() + '\n');

    QCOMPARE(h.add(true), 0);
    QCOMPARE(h.read(list), kept);
    QCOMPARE(h.run(fake, query, true, &answer), 0);
    QCOMPARE(answer, kSystemFileManager.toUtf8() + '\n');
    QCOMPARE(h.add(true), 0);
    QCOMPARE(h.read(list), kept);

    QCOMPARE(h.remove(true), 0);
    if (dataMimeapps == "-")
        QVERIFY(!QFile::exists(list));
    else
        QCOMPARE(h.read(list), dataMimeapps);
}

void ShellbindTest::explicitFolderOpenerNeedsNothingKept()
{
    Home h;
    h.write(h.configHome() + QStringLiteral("/mimeapps.list"),
            "[Default Applications]\ninode/directory=org.kde.dolphin.desktop\n");
    QCOMPARE(h.add(true), 0);
    QVERIFY(!QFile::exists(h.dataHome() + QStringLiteral("/applications/mimeapps.list")));
}

void ShellbindTest::damagedMimeappsListsKeepTheOperatorsLines_data()
{
    // Damaged mimeapps.list files kept in tests/data/mimeapps, each named
    // after the fault it showed (fuzzer findings).
    QTest::addColumn<QString>("path");
    const QDir data(QStringLiteral(PIXTALLY_TEST_DATA_DIR "/mimeapps"));
    const QStringList names = data.entryList(QDir::Files);
    QVERIFY(!names.isEmpty());
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << data.filePath(name);
}

void ShellbindTest::damagedMimeappsListsKeepTheOperatorsLines()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray operatorList = file.readAll();
    const auto nonBlankLines = [](const QByteArray &text) {
        QByteArrayList lines;
        for (const QByteArray &line : text.split('\n')) {
            if (!line.trimmed().isEmpty())
                lines.append(line);
        }
        return lines;
    };

    // What removing alone leaves: the operator's lines less those marked as ours.
    Home once;
    const QString onceList = once.dataHome() + QStringLiteral("/applications/mimeapps.list");
    once.write(onceList, operatorList);
    QCOMPARE(once.remove(true), 0);
    const QByteArray removed = once.read(onceList);
    QCOMPARE(once.remove(true), 0);
    QCOMPARE(once.read(onceList), removed);

    // Adding (which may keep the folder opener), then removing once or
    // twice, leaves every one of those lines (blank lines aside).
    Home h;
    const QString list = h.dataHome() + QStringLiteral("/applications/mimeapps.list");
    h.write(list, operatorList);
    QCOMPARE(h.add(true), 0);
    QCOMPARE(h.remove(true), 0);
    QCOMPARE(nonBlankLines(h.read(list)), nonBlankLines(removed));
    QCOMPARE(h.remove(true), 0);
    QCOMPARE(nonBlankLines(h.read(list)), nonBlankLines(removed));
}

void ShellbindTest::badCommandsChangeNothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("nothing") << QStringList();
    QTest::newRow("no path") << QStringList{"AddReg-"};
    QTest::newRow("unknown") << QStringList{"AddEntry"};
    QTest::newRow("lower case") << QStringList{"delreg"};
}

void ShellbindTest::badCommandsChangeNothing()
{
    QFETCH(QStringList, arguments);
    Home h;
    QCOMPARE(h.shellbind(arguments), 2);
    QCOMPARE(h.files(), (QMap<QString, QByteArray>()));
}

// Typed in a terminal without quotes, the path arrives in pieces.
void ShellbindTest::pathSplitAtBlanksIsJoined()
{
    Home h;
    QCOMPARE(h.shellbind({QStringLiteral("AddReg-/opt/My"), QStringLiteral("Apps/pixtally")}), 0);
    QCOMPARE(LineStarting(h.read(OpenWithPath(h)), "Exec="),
             QStringLiteral("Exec=\"/opt/My Apps/pixtally\" %f"));
}

int main(int argc, char *argv[])
{
    const QString started = argc > 0 ? QFile::decodeName(argv[0]) : QString();
    if (const QString program = ProgramLink(started); !program.isEmpty())
        return RecordLaunch(program, argc, argv);
    if (QFileInfo(started).fileName() == QLatin1String("xdg-mime"))
        return AnswerXdgMime();
    QCoreApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    ShellbindTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_shellbind.moc"
