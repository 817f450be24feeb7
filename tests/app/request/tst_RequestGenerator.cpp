#include "Cuit.h"
#include "RequestGenerator.h"
#include "AppTestSupport.h"

#include "AnsiCodePage.h"
#include "Exception.h"
#include "FileLock.h"
#include "GenerationLock.h"
#include "OpenSSLSetup.h"
#include "Process.h"
#include "Registry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/file.h>
#include <sys/stat.h>

namespace {

TRequestData PlainData(const QString &Folder)
{
    TRequestData d = SampleRequestData(Folder);
    d.Mail = QStringLiteral("jose.perez@example.com");
    return d;
}

// The same file names as PlainData, with every character OpenSSL's
// configuration syntax treats specially and blanks at both ends.
TRequestData TrickyData(const QString &Folder)
{
    TRequestData d = PlainData(Folder);
    d.NombreEmpresa = QStringLiteral(" Compa#ñ$ía, \"S.A.\"\\ ");
    d.Operador = QStringLiteral(" José 'Pérez'$ ");
    d.Mail = QStringLiteral("a#b$c@x.com");
    d.Password = d.Password2 = QStringLiteral(" p#s$\"'`\\ ");
    return d;
}

mode_t Mode(const QString &Path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(Path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

QByteArray ReadFile(const QString &Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void WriteFile(const QString &Path, const QByteArray &Bytes, bool Executable = false)
{
    QDir().mkpath(QFileInfo(Path).path());
    QFile f(Path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    f.write(Bytes);
    f.close();
    if (Executable)
        f.setPermissions(f.permissions() | QFile::ExeOwner);
}

// Runs the real openssl; its standard output, or "<failed>".
QByteArray OpenSSL(const QStringList &Args)
{
    QProcess p;
    p.start(QStringLiteral("openssl"), Args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return "<failed>";
    return p.readAllStandardOutput();
}

// The request's subject, one "X=value" per entry, exactly as stored.
QStringList Subject(const QString &Request)
{
    const QString out = QString::fromUtf8(OpenSSL(
        {"req", "-in", Request, "-noout", "-subject", "-nameopt", "sep_multiline,utf8,-esc_msb"}));
    QStringList lines = out.split('\n');
    QStringList fields;
    for (const QString &l : lines) {
        if (l.startsWith("    "))
            fields << l.mid(4);
    }
    return fields;
}

QString ChallengePassword(const QString &Request)
{
    const QString text = QString::fromUtf8(OpenSSL({"req", "-in", Request, "-noout", "-text"}));
    static const QRegularExpression re(QStringLiteral("challengePassword +:([^\\n]*)\\n"));
    const auto m = re.match(text);
    return m.hasMatch() ? m.captured(1) : QStringLiteral("<none>");
}

QString GenerationError(const TRequestData &Data, QString *Details = nullptr)
{
    try {
        GenerateRequestFiles(Data);
    } catch (const Exception &e) {
        if (Details)
            *Details = e.Details();
        return e.Message();
    }
    return QString();
}

// The value of challengePassword_default in a configuration copy ("<none>"
// without such a line).
QByteArray ConfigChallenge(const QString &Config)
{
    for (const QByteArray &line : ReadFile(Config).split('\n')) {
        if (line.startsWith("challengePassword_default="))
            return line.mid(26).trimmed();
    }
    return "<none>";
}

// True while a process runs whose command line names Program.
bool ProgramRunning(const QString &Program)
{
    const QByteArray name = QFile::encodeName(Program);
    for (const QString &pid : QDir("/proc").entryList(QDir::Dirs)) {
        bool number = false;
        pid.toInt(&number);
        if (!number)
            continue;
        const QByteArray stat = ReadFile("/proc/" + pid + "/stat");
        const qsizetype end = stat.lastIndexOf(')');
        if (end > 0 && end + 2 < stat.size() && stat.at(end + 2) == 'Z')
            continue;
        if (ReadFile("/proc/" + pid + "/cmdline").replace('\0', ' ').contains(name))
            return true;
    }
    return false;
}

// The files of Folder that a generation writes before they take their names.
QStringList TemporaryFiles(const QString &Folder)
{
    return QDir(Folder).entryList({"*.tmp"}, QDir::Files | QDir::Hidden);
}

QString GenerateHelper()
{
    return qEnvironmentVariable("ZEDEDE_BINARY_DIR") + "/tests/app/request/request_generate";
}

} // namespace

class TestRequestGenerator : public QObject
{
    Q_OBJECT
    QTemporaryDir FHome;
    QString FSystemConf;
    QString FRealFolder; // an OpenSSL folder with the real program

    void useFolder(const QString &Folder) { UseOpenSSLFolder(Folder); }

    // An OpenSSL folder whose openssl is the stand-in, acting as told.
    QString standInFolder(const QString &Name, const char *Genrsa = "key", const char *Req = "real")
    {
        const QString folder = StandInOpenSSLFolder(FHome.filePath(Name) + "/");
        qputenv("GENRSA", Genrsa);
        qputenv("REQ", Req);
        qputenv("LOG", (folder + "log").toLocal8Bit());
        return folder;
    }

    QString destination(const QString &Name)
    {
        const QString dest = FHome.filePath("out/" + Name);
        QDir().mkpath(dest);
        return dest;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(FHome.isValid());
        qputenv("HOME", FHome.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", FHome.filePath("config").toLocal8Bit());
        qputenv("XDG_DATA_HOME", FHome.filePath("data").toLocal8Bit());
        FSystemConf = SystemOpenSSLConf();
        QVERIFY(QFileInfo::exists(FSystemConf));
        QVERIFY(QFileInfo::exists(TestKeyFile()));

        FRealFolder = FHome.filePath("ssl") + "/";
        QDir().mkpath(FRealFolder);
        QVERIFY(QFile::copy(FSystemConf, FRealFolder + "openssl.cnf"));
        QVERIFY(QFile::link(QStandardPaths::findExecutable("openssl"), FRealFolder + "openssl"));
    }
    void cleanup()
    {
        SetExecuteWaits(TExecuteWaits());
        qunsetenv("VERSION_TEXT");
        qunsetenv("VERSION");
        qunsetenv("HANG_PIDS");
    }

    void keepsOnlyTheChosenBytes()
    {
        const TCharSet chars = FileNameChars();
        QCOMPARE(int(chars.count()), 63);
        QCOMPARE(KeepChars(QByteArray(), chars), QByteArray());
        QCOMPARE(KeepChars("a-b_c", chars), QByteArray("ab_c"));
        QCOMPARE(KeepChars("Z9\xF1\x80 .z", chars), QByteArray("Z9z"));
    }

    void suffixKeepsFileNameCharactersOfTheAnsiText_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("accents dropped") << "Compañía S.A." << "José Pérez" << "CompaaSA_JosPrez";
        QTest::newRow("empty first half") << "ñáé ()" << "Op" << "_Op";
        QTest::newRow("empty second half") << "Org" << "---" << "Org_";
        QTest::newRow("both empty") << "" << "" << "_";
        QTest::newRow("best fit survives") << "Ősz Łódź" << "A_b" << "Oszdz_A_b";
    }
    void suffixKeepsFileNameCharactersOfTheAnsiText()
    {
        QFETCH(QString, company);
        QFETCH(QString, op);
        QFETCH(QString, suffix);
        QCOMPARE(RequestSuffix(company, op), suffix);
    }

    void derivesTheFileNames()
    {
        TRequestData d = PlainData("/home/u/Mis certificados");
        TRequestNames n = RequestNames(d, "/opt/ssl/");
        QCOMPARE(n.SourceConfig, QStringLiteral("/opt/ssl/openssl.cnf"));
        QCOMPARE(n.ConfigCopy, QStringLiteral("/opt/ssl/vemra.cnf"));
        QCOMPARE(n.OpenSSLProgram, QStringLiteral("/opt/ssl/openssl"));
        QCOMPARE(n.KeyFile, QStringLiteral("/home/u/Mis certificados/Privada_CompaaSA_JosPrez.key"));
        QCOMPARE(n.RequestFile, QStringLiteral("/home/u/Mis certificados/Pedido_CompaaSA_JosPrez.req"));
        QCOMPARE(n.SourceFile, QStringLiteral("/home/u/Mis certificados/Source_CompaaSA_JosPrez.txt"));
        d.Carpeta += "/";
        QCOMPARE(RequestNames(d, "/opt/ssl/").Prefix, QStringLiteral("/home/u/Mis certificados/"));
        QCOMPARE(CUITDigits("20-12345678-6"), QStringLiteral("20123456786"));
        QCOMPARE(CUITDigits("  -        - "), QStringLiteral("           "));
    }

    void configCopyReplacesTheTwoSections()
    {
        const QString target = FHome.filePath("cnf/vemra.cnf");
        WriteFile(target, "old contents\n");
        QVERIFY(QFile::setPermissions(target, QFile::permissions(target) | QFile::ReadOther));
        TRequestData d = PlainData(QString());
        d.NombreEmpresa = QStringLiteral("Tech #1 “Sur” S.A.");
        d.Password = QStringLiteral("pa$$word€");
        WriteConfigFile(FSystemConf, target, d);

        // openssl.cnf byte for byte but for its two sections; the new ones
        // in UTF-8, the byte limits allowing 64 and 20 characters.
        const QByteArray src = ReadFile(FSystemConf);
        const int dn = src.indexOf("\n[ req_distinguished_name ]") + 1;
        const int attrs = src.indexOf("\n[ req_attributes ]") + 1;
        const int next = src.indexOf("\n[", attrs) + 1;
        QVERIFY(dn > 0 && attrs > dn && next > attrs);
        const QByteArray expected =
            src.left(dn) + src.mid(next)
            + "[req_distinguished_name]\r\n"
              "countryName=Nombre del pa\xC3\xADs (AR)\r\n"
              "countryName_default=AR\r\n"
              "countryName_min=2\r\n"
              "countryName_max=2\r\n"
              "serialNumber=Ingrese su CUIT\r\n"
              "serialNumber_default=CUIT 20123456786\r\n"
              "organizationName=Ingrese el nombre de su empresa\r\n"
              "organizationName_default=\"Tech #1 \xE2\x80\x9CSur\xE2\x80\x9D S.A.\"\r\n"
              "commonName=Ingrese su nombre\r\n"
              "commonName_default=Jos\xC3\xA9 P\xC3\xA9rez\r\n"
              "commonName_max=192\r\n"
              "emailAddress=Ingrese su direccion de mail\r\n"
              "emailAddress_default=jose.perez@example.com\r\n"
              "emailAddress_max=64\r\n"
              "[req_attributes]\r\n"
              "challengePassword=Ingrese una password (minimo 4 caracteres)\r\n"
              "challengePassword_default=\"pa$$word\xE2\x82\xAC\"\r\n"
              "challengePassword_min=4\r\n"
              "challengePassword_max=60\r\n";
        QCOMPARE(ReadFile(target), expected);
        QCOMPARE(Mode(target), mode_t(0600));
        QCOMPARE(FolderEntries(FHome.filePath("cnf")), QStringList{"vemra.cnf"});

        const QString missing = FHome.filePath("nowhere/openssl.cnf");
        try {
            WriteConfigFile(missing, target, d);
            QFAIL("no error");
        } catch (const Exception &e) {
            QCOMPARE(e.Message(), "No existe el archivo de configuración " + missing);
        }
    }

    void generatesKeyRequestAndOriginWithTheRealOpenSSL()
    {
        useFolder(FRealFolder);
        const QString dest = destination("Mis \"certificados\" $HOME");
        const TRequestResult r = GenerateRequestFiles(PlainData(dest));

        QCOMPARE(r.FilePrivada, QStringLiteral("Privada_CompaaSA_JosPrez.key"));
        QCOMPARE(r.FilePedido, QStringLiteral("Pedido_CompaaSA_JosPrez.req"));
        QCOMPARE(r.FileSource, QStringLiteral("Source_CompaaSA_JosPrez.txt"));
        QCOMPARE(r.CarpetaPedido, dest + "/");
        QCOMPARE(r.RequestFile, dest + "/Pedido_CompaaSA_JosPrez.req");
        QVERIFY(r.KeptFiles.isEmpty());
        QCOMPARE(FolderEntries(dest), (QStringList{r.FilePedido, r.FilePrivada, r.FileSource}));

        QVERIFY(ReadFile(r.KeyFile).startsWith("-----BEGIN RSA PRIVATE KEY-----\n"));
        QVERIFY(OpenSSL({"rsa", "-in", r.KeyFile, "-noout", "-text"})
                    .startsWith("Private-Key: (4096 bit"));
        QCOMPARE(Mode(FRealFolder + "vemra.cnf"), mode_t(0600));
        QVERIFY(OpenSSL({"req", "-in", r.RequestFile, "-noout", "-verify"}) != "<failed>");
        QVERIFY(OpenSSL({"req", "-in", r.RequestFile, "-noout", "-text"}).contains("Public-Key: (4096 bit)"));
        QCOMPARE(OpenSSL({"req", "-in", r.RequestFile, "-noout", "-pubkey"}),
                 OpenSSL({"pkey", "-in", r.KeyFile, "-pubout"}));
        QCOMPARE(Subject(r.RequestFile),
                 (QStringList{"C=AR", "serialNumber=CUIT 20123456786", "O=Compañía S.A.",
                              "CN=José Pérez", "emailAddress=jose.perez@example.com"}));
        QCOMPARE(ChallengePassword(r.RequestFile), QStringLiteral("secreto"));
        QCOMPARE(ReadFile(r.SourceFile),
                 QByteArray("C=AR,O=Compa\xF1\xED" "a S.A.,serialNumber=CUIT 20123456786,"
                            "CN=Jos\xE9 P\xE9rez,emailAddress=jose.perez@example.com"));
        QCOMPARE(ReadFile(FRealFolder + "openssl.cnf"), ReadFile(FSystemConf));
    }

    void valuesComeOutExactlyAsTypedAndEarlierFilesAreKept()
    {
        // The same names again, with the prepared key: text OpenSSL's syntax
        // treats specially and what Windows-1252 holds in 0x80-0x9F.
        standInFolder("standin-exact");
        const QString dest = destination("exact");
        const TRequestResult r = GenerateRequestFiles(PlainData(dest));
        const QByteArray oldKey = ReadFile(r.KeyFile);
        const QByteArray oldRequest = ReadFile(r.RequestFile);
        const QByteArray oldSource = ReadFile(r.SourceFile);
        TRequestData d = TrickyData(dest + "/");
        d.NombreEmpresa += QStringLiteral("“–” €…•™ŠšŒœŽžŸƒ");
        d.Password = QStringLiteral("clave€12");
        const TRequestResult t = GenerateRequestFiles(d);
        QCOMPARE(t.KeyFile, r.KeyFile);
        QCOMPARE(t.KeptFiles.size(), 3);
        const QList<QByteArray> old{oldKey, oldRequest, oldSource};
        const QStringList current{r.KeyFile, r.RequestFile, r.SourceFile};
        for (int i = 0; i < 3; ++i) {
            QVERIFY2(QRegularExpression("^" + QRegularExpression::escape(current[i])
                                        + "\\.\\d{8}-\\d{6}\\.bak$")
                         .match(t.KeptFiles[i]).hasMatch(),
                     qPrintable(t.KeptFiles[i]));
            QCOMPARE(ReadFile(t.KeptFiles[i]), old[i]);
        }
        QCOMPARE(Subject(t.RequestFile),
                 (QStringList{"C=AR", "serialNumber=CUIT 20123456786",
                              "O=" + d.NombreEmpresa, "CN= José 'Pérez'$ ",
                              "emailAddress=a#b$c@x.com"}));
        QCOMPARE(ChallengePassword(t.RequestFile), QStringLiteral("clave€12"));
        QCOMPARE(ReadFile(t.SourceFile), ToAnsi("C=AR,O=" + d.NombreEmpresa
                                                + ",serialNumber=CUIT 20123456786,"
                                                  "CN= José 'Pérez'$ ,emailAddress=a#b$c@x.com"));
        QCOMPARE(FromAnsi(ReadFile(t.SourceFile)).section(",serialNumber", 0, 0),
                 "C=AR,O=" + d.NombreEmpresa);
    }

    void whatOpenSSLRefusesFailsWithItsReason()
    {
        // GenerateRequest itself does not validate: an e-mail beyond ASCII
        // reaches openssl, which refuses it.
        standInFolder("standin-refused");
        const QString dest = destination("refused");
        TRequestData d = PlainData(dest);
        d.Mail = QStringLiteral("josé@example.com");
        d.Password = QStringLiteral("muysecreta");
        QString details;
        QCOMPARE(GenerationError(d, &details), QStringLiteral("fallo req"));
        QVERIFY2(details.startsWith("OpenSSL terminó con el código 1.\n\nSalida de OpenSSL:\n"), qPrintable(details));
        QVERIFY2(details.contains("\n\nOrden: "), qPrintable(details));
        QVERIFY2(details.contains(" -config vemra.cnf -out "), qPrintable(details));
        QVERIFY2(details.contains("Salida de OpenSSL:\n"), qPrintable(details));
        QVERIFY2(details.contains("illegal characters"), qPrintable(details));
        QVERIFY(!details.contains("muysecreta"));
        // Nothing left behind, not even under the temporary names.
        QCOMPARE(FolderEntries(dest), QStringList());
        const QString log = LogText();
        QVERIFY2(log.contains("#FALLA") && log.contains("fallo req")
                     && log.contains("illegal characters") && log.contains("req -new -key"),
                 qPrintable(log));
        QVERIFY(!log.contains("muysecreta"));
    }

    void drivesOpenSSLWithTheTwoParameterLines()
    {
        const QString folder = standInFolder("standin-lines");
        const QString dest = destination("líneas");
        qputenv("VERSION_TEXT", "OpenSSL 3.0.2 15 Mar 2022");
        TRequestResult r = GenerateRequestFiles(PlainData(dest));
        const QString key = QRegularExpression::escape(dest + "/Privada_CompaaSA_JosPrez.key")
                            + "\\.\\d+-[0-9a-f]{8}\\.tmp";
        const QString req = QRegularExpression::escape(dest + "/Pedido_CompaaSA_JosPrez.req")
                            + "\\.\\d+-[0-9a-f]{8}\\.tmp";
        const QString cwd = QRegularExpression::escape(QDir(folder).absolutePath());
        // The two lines of the generation, each followed by reading back.
        const QString expected =
            "\\[version\\]\n" + cwd + "\n"
            "\\[genrsa\\]\\[-traditional\\]\\[-out\\]\\[(" + key + ")\\]\\[4096\\]\n" + cwd + "\n"
            "\\[pkey\\]\\[-in\\]\\[\\1\\]\\[-pubout\\]\\[-text_pub\\]\n" + cwd + "\n"
            "\\[req\\]\\[-new\\]\\[-key\\]\\[\\1\\]\\[-config\\]\\[vemra.cnf\\]\\[-out\\]\\[(" + req
            + ")\\]\\[-batch\\]\\[-utf8\\]\n" + cwd + "\n"
            "\\[req\\]\\[-in\\]\\[\\2\\]\\[-noout\\]\\[-verify\\]\\[-pubkey\\]\n" + cwd + "\n"
            "\\[asn1parse\\]\\[-in\\]\\[\\2\\]\n" + cwd + "\n";
        const QString log = QString::fromLocal8Bit(ReadFile(folder + "log"));
        QVERIFY2(QRegularExpression("^" + expected + "$").match(log).hasMatch(), qPrintable(log));
        QCOMPARE(r.KeyFile, dest + "/Privada_CompaaSA_JosPrez.key");
        QCOMPARE(ReadFile(r.KeyFile), ReadFile(TestKeyFile()));

        // An OpenSSL before 3 writes the traditional form by itself.
        QFile::remove(folder + "log");
        qputenv("VERSION_TEXT", "OpenSSL 1.1.1w  11 Sep 2023");
        r = GenerateRequestFiles(PlainData(destination("uno")));
        QVERIFY(ReadFile(folder + "log").contains("\n[genrsa][-out]["));
    }

    void failuresHaveTheirMessagesAndReasons_data()
    {
        QTest::addColumn<QByteArray>("genrsa");
        QTest::addColumn<QByteArray>("req");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("reason"); // in the details
        QTest::newRow("key step fails") << QByteArray("fail") << QByteArray("real") << "fallo genrsa"
                                        << "OpenSSL terminó con el código 1.\n\nSalida de OpenSSL:\n";
        QTest::newRow("key step's own words") << QByteArray("fail") << QByteArray("real") << "fallo genrsa"
                                              << "Salida de OpenSSL:\nstand-in: genrsa refused this time";
        QTest::newRow("key step writes junk") << QByteArray("junk") << QByteArray("real") << "fallo genrsa"
                                              << "El archivo que escribió OpenSSL no es una clave privada RSA de 4096 bits (OpenSSL terminó con el código 1).";
        QTest::newRow("key step writes nothing") << QByteArray("nowrite") << QByteArray("real") << "fallo genrsa"
                                                 << "Could not";
        QTest::newRow("key step hangs") << QByteArray("hang") << QByteArray("real") << "fallo genrsa"
                                        << "OpenSSL no terminó dentro del límite de 1 segundo; se lo detuvo.";
        QTest::newRow("request step fails") << QByteArray("key") << QByteArray("fail") << "fallo req"
                                            << "stand-in: req refused this time";
        QTest::newRow("request step writes junk") << QByteArray("key") << QByteArray("junk") << "fallo req"
                                                  << "OpenSSL no pudo leer el pedido que había escrito (OpenSSL terminó con el código 1).";
        QTest::newRow("request step writes nothing") << QByteArray("key") << QByteArray("nowrite") << "fallo req"
                                                     << "OpenSSL no pudo leer el pedido que había escrito";
        QTest::newRow("request step hangs") << QByteArray("key") << QByteArray("hang") << "fallo req"
                                            << "no terminó dentro del límite";
        QTest::newRow("request of another subject") << QByteArray("key") << QByteArray("forged") << "fallo req"
                                                    << "En el pedido, el nombre de la empresa es «Otra» en lugar de «Compañía S.A.».";
        QTest::newRow("request signed by another key") << QByteArray("key") << QByteArray("otherkey") << "fallo req"
                                                       << "La clave pública del pedido no es la de la clave privada generada.";
    }
    void failuresHaveTheirMessagesAndReasons()
    {
        QFETCH(QByteArray, genrsa);
        QFETCH(QByteArray, req);
        QFETCH(QString, message);
        QFETCH(QString, reason);
        // Short limits where openssl hangs; elsewhere the usual ones, so that a
        // busy machine cannot make a quick run late.
        if (genrsa == "hang" || req == "hang")
            SetExecuteWaits({150, 850});
        const QString name = QString::fromLatin1(genrsa + "-" + req);
        standInFolder("standin-" + name, genrsa, req);
        const QString pids = FHome.filePath("pids-" + name);
        qputenv("HANG_PIDS", pids.toLocal8Bit());
        const QString dest = destination(name);
        // An earlier set under the usual names stays as it was.
        TRequestData d = PlainData(dest);
        const TRequestNames n = RequestNames(d, GetOpenSSLDir());
        WriteFile(n.KeyFile, "earlier key");
        WriteFile(n.RequestFile, "earlier request");
        WriteFile(n.SourceFile, "earlier origin");
        QString details;
        QElapsedTimer t;
        t.start();
        QCOMPARE(GenerationError(d, &details), message);
        QVERIFY2(details.contains(reason), qPrintable(details));
        QVERIFY(t.elapsed() < 20000); // stopped at its limit, not after its 60 seconds
        QCOMPARE(ReadFile(n.KeyFile), QByteArray("earlier key"));
        QCOMPARE(ReadFile(n.RequestFile), QByteArray("earlier request"));
        QCOMPARE(ReadFile(n.SourceFile), QByteArray("earlier origin"));
        QCOMPARE(FolderEntries(dest), (QStringList{QFileInfo(n.RequestFile).fileName(),
                                                   QFileInfo(n.KeyFile).fileName(),
                                                   QFileInfo(n.SourceFile).fileName()}));
        // A hanging openssl is stopped, not left to write later.
        for (const QByteArray &pid : ReadFile(pids).split('\n')) {
            if (!pid.isEmpty() && pid != "<missing>")
                QVERIFY(!QFileInfo::exists("/proc/" + pid + "/cmdline")
                        || ReadFile("/proc/" + pid + "/cmdline").isEmpty());
        }
        QVERIFY(LogText().contains(message));
        QVERIFY(LogText().contains(reason.section('\n', 0, 0)));
        QVERIFY(!LogText().contains(d.Password));
        QVERIFY(!details.contains(d.Password));
    }

    void readOnlyDestinationShowsOpenSSLsReason()
    {
        standInFolder("standin-readonly", "real", "real");
        const QString dest = destination("solo-lectura");
        if (!MakeReadOnlyFolder(dest))
            QSKIP("this system cannot make a folder read-only for this user");
        QString details;
        const QString error = GenerationError(PlainData(dest), &details);
        MakeWritableFolder(dest);
        QCOMPARE(error, QStringLiteral("fallo genrsa"));
        QVERIFY2(details.contains("Salida de OpenSSL:\n"), qPrintable(details));
        QVERIFY2(details.contains(dest + "/Privada_CompaaSA_JosPrez.key."), qPrintable(details));
        QVERIFY2(details.contains("genrsa: Can't open \"" + dest + "/Privada_CompaaSA_JosPrez.key."),
                 qPrintable(details));
        QVERIFY2(details.contains("for writing, Permission denied")
                     || details.contains("for writing, Operation not permitted"),
                 qPrintable(details));
        QCOMPARE(FolderEntries(dest), QStringList());
    }

    void aHangingOpenSSLCostsOneLimitAndLeavesNothingRunning()
    {
        // openssl hangs from its first run on (the version probe): the key
        // step, probe included, ends at its limit and stops it.
        SetExecuteWaits({100, 400});
        standInFolder("standin-hang-version");
        qputenv("VERSION", "hang");
        const QString pids = FHome.filePath("pids-version");
        qputenv("HANG_PIDS", pids.toLocal8Bit());
        const QString dest = destination("hang-version");
        QString details;
        QElapsedTimer t;
        t.start();
        QCOMPARE(GenerationError(PlainData(dest), &details), QStringLiteral("fallo genrsa"));
        const qint64 took = t.elapsed();
        // The whole limit, and not the 60 seconds the probe would hang.
        QVERIFY2(took >= 500 && took < 20000, qPrintable(QString::number(took)));
        QVERIFY2(details.startsWith("OpenSSL no terminó dentro del límite de 0,5 segundos; se lo detuvo."),
                 qPrintable(details));
        QVERIFY2(details.contains("/openssl\" version\nCarpeta de trabajo: "), qPrintable(details));
        const QByteArray pid = ReadFile(pids).trimmed();
        QVERIFY(!pid.isEmpty() && pid != "<missing>");
        QTRY_VERIFY(!QFileInfo::exists("/proc/" + pid));
        QCOMPARE(FolderEntries(dest), QStringList());
    }

    void aSecondGenerationThatFailsLeavesTheFirstSetAsItWas()
    {
        const QString folder = standInFolder("standin-second");
        const QString dest = destination("second");
        const TRequestResult first = GenerateRequestFiles(PlainData(dest));
        const QStringList before = FolderEntries(dest);
        const QByteArray key = ReadFile(first.KeyFile);
        const QByteArray request = ReadFile(first.RequestFile);
        const QByteArray origin = ReadFile(first.SourceFile);
        for (const char *how : {"fail", "junk", "forged"}) {
            qputenv("REQ", how);
            QCOMPARE(GenerationError(PlainData(dest)), QStringLiteral("fallo req"));
            QCOMPARE(FolderEntries(dest), before);
            QCOMPARE(ReadFile(first.KeyFile), key);
            QCOMPARE(ReadFile(first.RequestFile), request);
            QCOMPARE(ReadFile(first.SourceFile), origin);
        }
        Q_UNUSED(folder);
    }

    void nothingIsWrittenThroughASymbolicLink()
    {
        const QString folder = standInFolder("standin-links");
        const QString dest = destination("links");
        const TRequestData d = PlainData(dest);
        const TRequestNames n = RequestNames(d, folder);
        // Links at vemra.cnf and at every output name, to files elsewhere.
        const QString elsewhere = FHome.filePath("elsewhere");
        QDir().mkpath(elsewhere);
        const QStringList links{n.ConfigCopy, n.KeyFile, n.RequestFile, n.SourceFile};
        for (int i = 0; i < links.size(); ++i) {
            const QString target = elsewhere + QStringLiteral("/target%1").arg(i);
            WriteFile(target, "untouched");
            QVERIFY(QFile::link(target, links[i]));
        }
        const TRequestResult r = GenerateRequestFiles(d);
        for (int i = 0; i < links.size(); ++i)
            QCOMPARE(ReadFile(elsewhere + QStringLiteral("/target%1").arg(i)), QByteArray("untouched"));
        // The names now hold the new files; the links were kept aside as links.
        for (const QString &f : links) {
            QVERIFY2(!QFileInfo(f).isSymLink() && QFileInfo(f).isFile(), qPrintable(f));
            QCOMPARE(Mode(f), mode_t(0600));
        }
        QCOMPARE(r.KeptFiles.size(), 3);
        for (const QString &kept : r.KeptFiles)
            QVERIFY(QFileInfo(kept).isSymLink());
        // The copy was written, and the password blanked out of it, by name.
        QVERIFY(ReadFile(n.ConfigCopy).contains("challengePassword_default=\r\n"));
        QVERIFY(!ReadFile(n.ConfigCopy).contains("secreto"));
    }

    void everySecretFileIsOwnerOnlyWhateverTheUmask()
    {
        // The OpenSSL folder itself is made first: under umask 0 it would be
        // writable by everyone, and its openssl is then refused.
        const QString folder = standInFolder("standin-umask");
        const mode_t old = ::umask(0);
        const QString dest = destination("umask");
        const TRequestNames n = RequestNames(PlainData(dest), folder);
        // An earlier set readable by everyone, kept aside owner-only.
        for (const QString &f : {n.KeyFile, n.RequestFile, n.SourceFile}) {
            WriteFile(f, "earlier");
            QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                         | QFile::ReadOther | QFile::WriteOther);
        }
        WriteFile(n.ConfigCopy, "earlier");
        QFile::setPermissions(n.ConfigCopy, QFile::ReadOwner | QFile::ReadOther);
        TRequestResult r;
        QString error;
        try {
            r = GenerateRequestFiles(PlainData(dest));
        } catch (const Exception &e) {
            error = e.Message() + " " + e.Details();
        }
        // A failing run leaves no readable file either.
        qputenv("REQ", "fail");
        const QString failed = GenerationError(PlainData(destination("umask-failed")));
        ::umask(old);
        QCOMPARE(error, QString());
        QCOMPARE(failed, QStringLiteral("fallo req"));
        QCOMPARE(FolderEntries(destination("umask-failed")), QStringList());
        for (const QString &f : {n.ConfigCopy, r.KeyFile, r.RequestFile, r.SourceFile})
            QCOMPARE(Mode(f), mode_t(0600));
        QCOMPARE(r.KeptFiles.size(), 3);
        for (const QString &f : r.KeptFiles)
            QCOMPARE(Mode(f), mode_t(0600));
    }

    void anUnreadableConfigurationIsSaidSoAndNothingIsWritten()
    {
        const QString folder = standInFolder("standin-unreadable");
        QFile::remove(folder + "openssl.cnf");
        QVERIFY(QDir().mkpath(folder + "openssl.cnf")); // there, but not a file to read
        QCOMPARE(GenerationError(PlainData(destination("unreadable"))),
                 "No se pudo leer el archivo de configuración " + folder + "openssl.cnf. Acceso denegado.");
        QVERIFY(!QFileInfo::exists(folder + "vemra.cnf"));
    }

    void missingPiecesOfTheOpenSSLFolder()
    {
        const QString folder = standInFolder("standin-pieces");
        const TRequestData d = PlainData(destination("pieces"));
        QFile::remove(folder + "openssl");
        QCOMPARE(GenerationError(d), "No se encontró el archivo " + folder + "openssl");
        QVERIFY(ReadFile(folder + "vemra.cnf").contains("commonName_default=Jos\xC3\xA9 P\xC3\xA9rez\r\n"));

        QFile::remove(folder + "openssl.cnf");
        QCOMPARE(GenerationError(d), "No existe el archivo de configuración " + folder + "openssl.cnf");

        const QString blocked = standInFolder("standin-blocked");
        QVERIFY(QDir().mkpath(blocked + "vemra.cnf"));
        QCOMPARE(GenerationError(d), "Unable to write to " + blocked + "vemra.cnf");
        QVERIFY(!QFileInfo::exists(blocked + "log")); // openssl never ran
        QCOMPARE(FolderEntries(blocked),
                 (QStringList{"openssl", "openssl.cnf", "vemra.cnf", "vemra.cnf.lock"}));
    }


    void noChallengePasswordOutlivesTheRunNorReachesDetailsOrLog_data()
    {
        QTest::addColumn<QByteArray>("genrsa");
        QTest::addColumn<QByteArray>("req");
        QTest::addColumn<QString>("message");
        QTest::newRow("success") << QByteArray("key") << QByteArray("real") << QString();
        QTest::newRow("key refused") << QByteArray("fail") << QByteArray("real") << "fallo genrsa";
        QTest::newRow("request refused") << QByteArray("key") << QByteArray("fail") << "fallo req";
        // Read back with another subject: the dump of the request, with its
        // challenge password, is what the comparison looked at.
        QTest::newRow("read-back differs") << QByteArray("key") << QByteArray("forged") << "fallo req";
        QTest::newRow("openssl missing") << QByteArray() << QByteArray() << QString("missing");
    }

    void noChallengePasswordOutlivesTheRunNorReachesDetailsOrLog()
    {
        QFETCH(QByteArray, genrsa);
        QFETCH(QByteArray, req);
        QFETCH(QString, message);
        const QString folder = standInFolder("standin-secret-" + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'),
                                             genrsa.constData(), req.constData());
        if (genrsa.isEmpty())
            QFile::remove(folder + "openssl");
        TRequestData d = PlainData(destination("secret"));
        d.Password = d.Password2 = QStringLiteral("SegundaClave9");
        const QString logBefore = LogText();
        QString details;
        const QString error = GenerationError(d, &details);
        if (message == "missing")
            QCOMPARE(error, "No se encontró el archivo " + folder + "openssl");
        else
            QCOMPARE(error, message);
        // The copy is otherwise as written: only the password is gone.
        QCOMPARE(ConfigChallenge(folder + "vemra.cnf"), QByteArray());
        QVERIFY(ReadFile(folder + "vemra.cnf").contains("commonName_default=Jos\xC3\xA9 P\xC3\xA9rez\r\n"));
        QCOMPARE(Mode(folder + "vemra.cnf"), mode_t(0600));
        QVERIFY2(!details.contains("SegundaClave9") && !details.contains("UTF8STRING"),
                 qPrintable(details));
        const QString logged = LogText().mid(logBefore.size());
        QVERIFY2(!logged.contains("SegundaClave9") && !logged.contains("UTF8STRING"),
                 qPrintable(logged));
        if (!error.isEmpty() && message != "missing")
            QVERIFY2(logged.contains(error), qPrintable(logged));
    }

    void aPasswordThatIsPartOfAPathLeavesThePathAlone()
    {
        standInFolder("standin-path", "fail");
        TRequestData d = PlainData(destination("ruta"));
        d.Operador = QStringLiteral("Juan Perez");
        d.Password = d.Password2 = QStringLiteral("Perez");
        QString details;
        QCOMPARE(GenerationError(d, &details), QStringLiteral("fallo genrsa"));
        QVERIFY2(details.contains("Privada_CompaaSA_JuanPerez.key."), qPrintable(details));
        QVERIFY2(!details.contains("****"), qPrintable(details));
    }

    void aProgramOthersCouldReplaceIsNotRun()
    {
        // The OpenSSL folder writable by everyone.
        const QString folder = standInFolder("standin-open");
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0777) == 0);
        QString details;
        QCOMPARE(GenerationError(PlainData(destination("open")), &details),
                 QStringLiteral("fallo genrsa"));
        QVERIFY2(details.contains("la carpeta " + QDir(folder).absolutePath()
                                  + " la pueden modificar otros usuarios (permisos 0777)"),
                 qPrintable(details));
        QVERIFY(!QFileInfo::exists(folder + "log")); // never ran
        QCOMPARE(ConfigChallenge(folder + "vemra.cnf"), QByteArray());
        QVERIFY(LogText().contains("permisos 0777"));

        // A safe folder whose openssl is a link into a folder open to all.
        const QString linked = standInFolder("standin-linked");
        const QString open = FHome.filePath("abierta");
        QDir().mkpath(open);
        QVERIFY(::chmod(QFile::encodeName(open).constData(), 0777) == 0);
        QFile::remove(open + "/openssl");
        QVERIFY(QFile::rename(linked + "openssl", open + "/openssl"));
        QVERIFY(QFile::link(open + "/openssl", linked + "openssl"));
        QCOMPARE(GenerationError(PlainData(destination("linked")), &details),
                 QStringLiteral("fallo genrsa"));
        QVERIFY2(details.contains("la carpeta " + open + " la pueden modificar otros usuarios"),
                 qPrintable(details));

        // The program itself writable by its group.
        const QString group = standInFolder("standin-group");
        QVERIFY(::chmod(QFile::encodeName(group + "openssl").constData(), 0770) == 0);
        QCOMPARE(GenerationError(PlainData(destination("group")), &details),
                 QStringLiteral("fallo genrsa"));
        QVERIFY2(details.contains("el archivo " + group + "openssl la pueden modificar"),
                 qPrintable(details));
    }

    void aGenerationWaitsForTheOneHoldingTheFolder()
    {
        const QString folder = standInFolder("standin-lock");
        const TRequestData d = PlainData(destination("lock"));
        QStringList steps;
        const auto progress = [&](TGenerationStep s) {
            steps << (s == TGenerationStep::Waiting ? "espera" : s == TGenerationStep::Key ? "clave" : "pedido");
        };
        {
            TLockFile other;
            QString error;
            QCOMPARE(other.TryLock(GenerationLockFile(folder), error), TLockResult::Locked);
            SetGenerationLockWait(300);
            QString message, details;
            try {
                GenerateRequestFiles(d, progress);
            } catch (const Exception &e) {
                message = e.Message();
                details = e.Details();
            }
            SetGenerationLockWait(120000);
            QVERIFY2(message.startsWith("Hay otra generación de pedido de certificado en curso"),
                     qPrintable(message));
            QVERIFY2(details.contains(folder), qPrintable(details));
            QCOMPARE(steps, QStringList{"espera"});
            QVERIFY(!QFileInfo::exists(folder + "log")); // nothing ran meanwhile
        }
        // Released: no waiting at all.
        steps.clear();
        GenerateRequestFiles(d, progress);
        QCOMPARE(steps, (QStringList{"clave", "pedido"}));
    }

    void twoProcessesGeneratingAtOnceGetTheirOwnRequests()
    {
        const QString folder = standInFolder("standin-two", "hang");
        qputenv("HANG", "1"); // the first holds the folder a while
        struct TRun
        {
            QString Company, Operator, Password, Dest;
            QProcess Process;
        } runs[2];
        runs[0].Company = "ACME SA";
        runs[0].Operator = "Ana Uno";
        runs[0].Password = "PrimeraClave1";
        runs[1].Company = "BETA SRL";
        runs[1].Operator = "Beto Dos";
        runs[1].Password = "SegundaClave9";
        const QString logBefore = LogText();
        for (int i = 0; i < 2; ++i) {
            runs[i].Dest = destination(QStringLiteral("dos-%1").arg(i));
            runs[i].Process.setProcessChannelMode(QProcess::MergedChannels);
            runs[i].Process.start(GenerateHelper(), {runs[i].Dest, runs[i].Company,
                                                     runs[i].Operator, runs[i].Password});
        }
        for (TRun &r : runs) {
            QVERIFY(r.Process.waitForFinished(120000));
            const QString out = QString::fromUtf8(r.Process.readAll());
            QVERIFY2(r.Process.exitCode() == 0 && out.startsWith("OK"), qPrintable(out));
        }
        qunsetenv("HANG");
        for (int i = 0; i < 2; ++i) {
            const TRun &r = runs[i];
            const TRun &other = runs[1 - i];
            const QString suffix = QString(r.Company).remove(' ') + "_" + QString(r.Operator).remove(' ');
            const QString request = r.Dest + "/Pedido_" + suffix + ".req";
            QCOMPARE(Subject(request), (QStringList{"C=AR", "serialNumber=CUIT 20123456786",
                                                    "O=" + r.Company, "CN=" + r.Operator,
                                                    "emailAddress=operador@example.com"}));
            QCOMPARE(ChallengePassword(request), r.Password);
            for (const QString &f : FolderEntries(r.Dest))
                QVERIFY2(!ReadFile(r.Dest + "/" + f).contains(other.Password.toUtf8()), qPrintable(f));
        }
        const QString logged = LogText().mid(logBefore.size());
        QVERIFY(!logged.contains("PrimeraClave1") && !logged.contains("SegundaClave9"));
        QCOMPARE(ConfigChallenge(folder + "vemra.cnf"), QByteArray());
    }

    void aGenerationEndedBySignalLeavesNothingRunningNorBehind_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGKILL") << int(SIGKILL);
    }

    void aGenerationEndedBySignalLeavesNothingRunningNorBehind()
    {
        QFETCH(int, signal);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        const QString folder = standInFolder("standin-kill-" + tag, "slow");
        const QString pids = folder + "pids";
        qputenv("HANG_PIDS", pids.toLocal8Bit());
        const QString dest = destination("kill-" + tag);
        QProcess p;
        p.start(GenerateHelper(), {dest, "ACME SA", "Ana Uno", "ClaveMuerta7"});
        QVERIFY(p.waitForStarted());
        // The key is being written, under its temporary name.
        QTRY_VERIFY_WITH_TIMEOUT(TemporaryFiles(dest).size() == 1
                                     && ReadFile(dest + "/" + TemporaryFiles(dest).value(0)).contains("partial"),
                                 20000);
        QVERIFY(ConfigChallenge(folder + "vemra.cnf") == "ClaveMuerta7");
        ::kill(static_cast<pid_t>(p.processId()), signal);
        QVERIFY(p.waitForFinished(10000));
        qunsetenv("HANG_PIDS");
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        // openssl does not outlive the program.
        QTRY_VERIFY_WITH_TIMEOUT(!ProgramRunning(folder + "openssl"), 2000);
        if (signal != SIGKILL) {
            QCOMPARE(TemporaryFiles(dest), QStringList());
            QCOMPARE(TemporaryFiles(folder), QStringList());
            QVERIFY(!ReadFile(folder + "vemra.cnf").contains("ClaveMuerta7"));
            return;
        }
        // Killed outright: what it left is removed by the next generation
        // into that folder, which then goes as usual.
        QCOMPARE(TemporaryFiles(dest).size(), 1);
        const QString leftover = TemporaryFiles(dest).value(0);
        WriteFile(dest + "/Privada_Otra_Cosa.key.1-0000abcd.tmp", "not ours to judge");
        QVERIFY(QFile::link(dest + "/nowhere", dest + "/Pedido_X_Y.req.1-0000abcd.tmp"));
        qputenv("GENRSA", "key");
        TRequestData d = PlainData(dest);
        GenerateRequestFiles(d);
        QVERIFY(!QFileInfo::exists(dest + "/" + leftover));
        // Process 1 still runs: its file stays.
        QVERIFY(QFileInfo::exists(dest + "/Privada_Otra_Cosa.key.1-0000abcd.tmp"));
        QVERIFY(QFileInfo(dest + "/Pedido_X_Y.req.1-0000abcd.tmp").isSymLink()); // not a file of ours
        QCOMPARE(ConfigChallenge(folder + "vemra.cnf"), QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestRequestGenerator)
#include "tst_RequestGenerator.moc"
