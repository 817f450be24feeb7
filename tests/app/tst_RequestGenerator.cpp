#include "RequestGenerator.h"
#include "AppTestSupport.h"

#include "AnsiCodePage.h"
#include "Exception.h"
#include "OpenSSLSetup.h"
#include "Process.h"
#include "Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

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

QString GenerationError(const TRequestData &Data)
{
    try {
        GenerateRequest(Data);
    } catch (const Exception &e) {
        return e.Message();
    }
    return QString();
}

const char kStandIn[] =
    "#!/bin/sh\n"
    "# Stand-in for openssl: logs its arguments and working directory, then\n"
    "# acts as $GENRSA / $REQ say: write, nowrite, fail, sleep, sourcedir.\n"
    "if [ \"$1\" = version ]; then echo \"$VERSION_TEXT\"; exit 0; fi\n"
    "printf '[%s]' \"$@\" >> \"$LOG\"; echo >> \"$LOG\"; pwd >> \"$LOG\"\n"
    "out=; prev=\n"
    "for a; do [ \"$prev\" = -out ] && out=$a; prev=$a; done\n"
    "if [ \"$1\" = genrsa ]; then how=$GENRSA; else how=$REQ; fi\n"
    "case $how in\n"
    "  write) echo \"$1\" > \"$out\" ;;\n"
    "  fail) echo \"$1\" > \"$out\"; exit 1 ;;\n"
    "  sleep) sleep 3 ;;\n"
    "  sourcedir) echo \"$1\" > \"$out\"; mkdir -p \"$(echo \"$out\" | sed 's/Pedido_\\(.*\\)\\.req$/Source_\\1.txt/')\" ;;\n"
    "esac\n"
    "exit 0\n";

} // namespace

class TestRequestGenerator : public QObject
{
    Q_OBJECT
    QTemporaryDir FHome;
    QString FSystemConf;
    QString FRealFolder; // an OpenSSL folder with the real program

    void useFolder(const QString &Folder)
    {
        WriteFile(UserEnvironmentFile(), "OPENSSL_CONF=" + Folder.toUtf8() + "openssl.cnf\n");
    }

    // An OpenSSL folder whose openssl is the stand-in.
    QString standInFolder(const QString &Name, const char *Genrsa, const char *Req)
    {
        const QString folder = FHome.filePath(Name) + "/";
        QDir().mkpath(folder);
        QFile::copy(FSystemConf, folder + "openssl.cnf");
        WriteFile(folder + "openssl", kStandIn, true);
        qputenv("GENRSA", Genrsa);
        qputenv("REQ", Req);
        qputenv("LOG", (folder + "log").toLocal8Bit());
        useFolder(folder);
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
        qputenv("VERSION_TEXT", "OpenSSL 3.0.2 15 Mar 2022");
        const QString dir = QString::fromLocal8Bit(OpenSSL({"version", "-d"})).section('"', 1, 1);
        FSystemConf = QFileInfo(dir + "/openssl.cnf").canonicalFilePath();
        QVERIFY(QFileInfo::exists(FSystemConf));

        FRealFolder = FHome.filePath("ssl") + "/";
        QDir().mkpath(FRealFolder);
        QVERIFY(QFile::copy(FSystemConf, FRealFolder + "openssl.cnf"));
        QVERIFY(QFile::link(QStandardPaths::findExecutable("openssl"), FRealFolder + "openssl"));
    }
    void cleanup() { SetExecuteWaits(TExecuteWaits()); }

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
        d.NombreEmpresa = QStringLiteral("Tech #1 S.A.");
        d.Password = QStringLiteral("pa$$word");
        WriteConfigFile(FSystemConf, target, d);

        const QByteArray src = ReadFile(FSystemConf);
        const int dn = src.indexOf("\n[ req_distinguished_name ]") + 1;
        const int attrs = src.indexOf("\n[ req_attributes ]") + 1;
        const int next = src.indexOf("\n[", attrs) + 1;
        QVERIFY(dn > 0 && attrs > dn && next > attrs);
        const QByteArray expected =
            src.left(dn) + src.mid(next)
            + "[req_distinguished_name]\r\n"
              "countryName=Nombre del pa\xEDs (AR)\r\n"
              "countryName_default=AR\r\n"
              "countryName_min=2\r\n"
              "countryName_max=2\r\n"
              "serialNumber=Ingrese su CUIT\r\n"
              "serialNumber_default=CUIT 20123456786\r\n"
              "organizationName=Ingrese el nombre de su empresa\r\n"
              "organizationName_default=\"Tech #1 S.A.\"\r\n"
              "commonName=Ingrese su nombre\r\n"
              "commonName_default=Jos\xE9 P\xE9rez\r\n"
              "commonName_max=64\r\n"
              "emailAddress=Ingrese su direccion de mail\r\n"
              "emailAddress_default=jose.perez@example.com\r\n"
              "emailAddress_max=64\r\n"
              "[req_attributes]\r\n"
              "challengePassword=Ingrese una password (minimo 4 caracteres)\r\n"
              "challengePassword_default=\"pa$$word\"\r\n"
              "challengePassword_min=4\r\n"
              "challengePassword_max=20\r\n";
        QCOMPARE(ReadFile(target), expected);
        QCOMPARE(Mode(target), mode_t(0600));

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
        const TRequestResult r = GenerateRequest(PlainData(dest));

        QCOMPARE(r.FilePrivada, QStringLiteral("Privada_CompaaSA_JosPrez.key"));
        QCOMPARE(r.FilePedido, QStringLiteral("Pedido_CompaaSA_JosPrez.req"));
        QCOMPARE(r.FileSource, QStringLiteral("Source_CompaaSA_JosPrez.txt"));
        QCOMPARE(r.CarpetaPedido, dest + "/");
        QCOMPARE(r.RequestFile, dest + "/Pedido_CompaaSA_JosPrez.req");
        QVERIFY(r.KeptFiles.isEmpty());

        QVERIFY(ReadFile(r.KeyFile).startsWith("-----BEGIN RSA PRIVATE KEY-----\n"));
        QVERIFY(OpenSSL({"rsa", "-in", r.KeyFile, "-noout", "-text"})
                    .startsWith("Private-Key: (4096 bit"));
        QCOMPARE(Mode(r.KeyFile), mode_t(0600));
        QCOMPARE(Mode(FRealFolder + "vemra.cnf"), mode_t(0600));
        QVERIFY(OpenSSL({"req", "-in", r.RequestFile, "-noout", "-verify"}) != "<failed>");
        QVERIFY(OpenSSL({"req", "-in", r.RequestFile, "-noout", "-text"}).contains("Public-Key: (4096 bit)"));
        QCOMPARE(Subject(r.RequestFile),
                 (QStringList{"C=AR", "serialNumber=CUIT 20123456786", "O=Compañía S.A.",
                              "CN=José Pérez", "emailAddress=jose.perez@example.com"}));
        QCOMPARE(ChallengePassword(r.RequestFile), QStringLiteral("secreto"));
        QCOMPARE(ReadFile(r.SourceFile),
                 QByteArray("C=AR,O=Compa\xF1\xED" "a S.A.,serialNumber=CUIT 20123456786,"
                            "CN=Jos\xE9 P\xE9rez,emailAddress=jose.perez@example.com"));
        QCOMPARE(ReadFile(FRealFolder + "openssl.cnf"), ReadFile(FSystemConf));

        // Same names again, with text OpenSSL's syntax treats specially: the
        // earlier files are kept aside and the subject is exactly as typed.
        const QByteArray oldKey = ReadFile(r.KeyFile);
        const QByteArray oldRequest = ReadFile(r.RequestFile);
        const QByteArray oldSource = ReadFile(r.SourceFile);
        const TRequestResult t = GenerateRequest(TrickyData(dest + "/"));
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
        QVERIFY(ReadFile(t.KeyFile) != oldKey);
        QCOMPARE(Subject(t.RequestFile),
                 (QStringList{"C=AR", "serialNumber=CUIT 20123456786",
                              "O= Compa#ñ$ía, \"S.A.\"\\ ", "CN= José 'Pérez'$ ",
                              "emailAddress=a#b$c@x.com"}));
        QCOMPARE(ChallengePassword(t.RequestFile), QStringLiteral(" p#s$\"'`\\ "));
        QCOMPARE(ReadFile(t.SourceFile),
                 QByteArray("C=AR,O= Compa#\xF1$\xED" "a, \"S.A.\"\\ ,serialNumber=CUIT 20123456786,"
                            "CN= Jos\xE9 'P\xE9rez'$ ,emailAddress=a#b$c@x.com"));
    }

    void aRequestOpenSSLRefusesIsAFailure()
    {
        // 21 characters: more than challengePassword_max, refused by openssl.
        useFolder(FRealFolder);
        TRequestData d = PlainData(destination("refused"));
        d.NombreEmpresa = QStringLiteral("Otra");
        d.Password = QString(21, 'x');
        QCOMPARE(GenerationError(d), QStringLiteral("fallo req"));
        const TRequestNames n = RequestNames(d, FRealFolder);
        QVERIFY(QFileInfo::exists(n.KeyFile));
        QVERIFY(!QFileInfo::exists(n.RequestFile));
        QVERIFY(!QFileInfo::exists(n.SourceFile));
    }

    void drivesOpenSSLWithTheTwoParameterLines()
    {
        const QString folder = standInFolder("standin-ok", "write", "write");
        const QString dest = destination("líneas");
        TRequestResult r = GenerateRequest(PlainData(dest));
        const QString key = dest + "/Privada_CompaaSA_JosPrez.key";
        const QString req = dest + "/Pedido_CompaaSA_JosPrez.req";
        const QString cwd = QDir(folder).absolutePath();
        QCOMPARE(QString::fromLocal8Bit(ReadFile(folder + "log")),
                 "[genrsa][-traditional][-out][" + key + "][4096]\n" + cwd + "\n"
                 "[req][-new][-key][" + key + "][-config][vemra.cnf][-out][" + req + "][-batch]\n"
                 + cwd + "\n");
        QCOMPARE(r.KeyFile, key);

        // An OpenSSL before 3 writes the traditional form by itself.
        QFile::remove(folder + "log");
        qputenv("VERSION_TEXT", "OpenSSL 1.1.1w  11 Sep 2023");
        r = GenerateRequest(PlainData(destination("uno")));
        qputenv("VERSION_TEXT", "OpenSSL 3.0.2 15 Mar 2022");
        QVERIFY(ReadFile(folder + "log").startsWith("[genrsa][-out]["));
    }

    void failuresHaveTheirMessages_data()
    {
        QTest::addColumn<QByteArray>("genrsa");
        QTest::addColumn<QByteArray>("req");
        QTest::addColumn<QString>("message");
        QTest::newRow("key step fails") << QByteArray("fail") << QByteArray("write") << "fallo genrsa";
        QTest::newRow("key step writes nothing") << QByteArray("nowrite") << QByteArray("write") << "fallo genrsa";
        QTest::newRow("key step too slow") << QByteArray("sleep") << QByteArray("write") << "fallo genrsa";
        QTest::newRow("request step fails") << QByteArray("write") << QByteArray("fail") << "fallo req";
        QTest::newRow("request step writes nothing") << QByteArray("write") << QByteArray("nowrite") << "fallo req";
        QTest::newRow("request step too slow") << QByteArray("write") << QByteArray("sleep") << "fallo req";
        QTest::newRow("origin file blocked") << QByteArray("write") << QByteArray("sourcedir")
                                             << "Cannot create file \"%1\". Acceso denegado.";
    }
    void failuresHaveTheirMessages()
    {
        QFETCH(QByteArray, genrsa);
        QFETCH(QByteArray, req);
        QFETCH(QString, message);
        SetExecuteWaits({50, 150});
        standInFolder("standin-" + QString::fromLatin1(genrsa + "-" + req), genrsa, req);
        const TRequestData d = PlainData(destination(QString::fromLatin1(genrsa + "-" + req)));
        if (message.contains("%1"))
            message = message.arg(RequestNames(d, GetOpenSSLDir()).SourceFile);
        QCOMPARE(GenerationError(d), message);
    }

    void missingPiecesOfTheOpenSSLFolder()
    {
        const QString folder = standInFolder("standin-pieces", "write", "write");
        const TRequestData d = PlainData(destination("pieces"));
        QFile::remove(folder + "openssl");
        QCOMPARE(GenerationError(d), "No se encontró el archivo " + folder + "openssl");
        QVERIFY(ReadFile(folder + "vemra.cnf").contains("commonName_default=Jos\xE9 P\xE9rez\r\n"));

        QFile::remove(folder + "openssl.cnf");
        QCOMPARE(GenerationError(d), "No existe el archivo de configuración " + folder + "openssl.cnf");

        const QString blocked = standInFolder("standin-blocked", "write", "write");
        QVERIFY(QDir().mkpath(blocked + "vemra.cnf"));
        QCOMPARE(GenerationError(d), "Unable to write to " + blocked + "vemra.cnf");
        QVERIFY(!QFileInfo::exists(blocked + "log")); // openssl never ran
    }

    void savesBytesReplacingOrAppending()
    {
        const QString path = FHome.filePath("save/x.txt");
        QDir().mkpath(FHome.filePath("save"));
        SaveBytesToFile(path, "first", false);
        SaveBytesToFile(path, "2", false);
        QCOMPARE(ReadFile(path), QByteArray("2"));
        SaveBytesToFile(path, "+3", true);
        QCOMPARE(ReadFile(path), QByteArray("2+3"));
        SaveBytesToFile(path, QByteArray(), false);
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(ReadFile(path), QByteArray());
        SaveBytesToFile(FHome.filePath("save/new.txt"), "n", true); // absent: created
        QCOMPARE(ReadFile(FHome.filePath("save/new.txt")), QByteArray("n"));

        QFile holder(path);
        QVERIFY(holder.open(QIODevice::ReadWrite));
        QCOMPARE(::flock(holder.handle(), LOCK_EX | LOCK_NB), 0);
        QVERIFY_THROWS_EXCEPTION(Exception, SaveBytesToFile(path, "x", true));
        holder.close();

        const QString nowhere = FHome.filePath("save/no/dir.txt");
        try {
            SaveBytesToFile(nowhere, "x", false);
            QFAIL("no error");
        } catch (const Exception &e) {
            QCOMPARE(e.Message(), "Cannot create file \"" + nowhere
                                      + "\". El sistema no puede encontrar la ruta especificada.");
        }
    }

    void keptFilesNeverOverwriteEachOther()
    {
        const QString file = FHome.filePath("keep/Privada_X.key");
        const QDateTime stamp(QDate(2026, 12, 9), QTime(10, 15, 42));
        QCOMPARE(KeepExistingFile(file, stamp), QString());
        WriteFile(file, "one");
        QCOMPARE(KeepExistingFile(file, stamp), file + ".20261209-101542.bak");
        WriteFile(file, "two");
        QCOMPARE(KeepExistingFile(file, stamp), file + ".20261209-101542-2.bak");
        QCOMPARE(ReadFile(file + ".20261209-101542.bak"), QByteArray("one"));
        QCOMPARE(ReadFile(file + ".20261209-101542-2.bak"), QByteArray("two"));
        QVERIFY(!QFileInfo::exists(file));
    }
};

QTEST_GUILESS_MAIN(TestRequestGenerator)
#include "tst_RequestGenerator.moc"
