#include "CertificateCheck.h"
#include "CertificateReport.h"
#include "PfxExport.h"

#include "AppTestSupport.h"
#include "CertificateTestSupport.h"
#include "Exception.h"
#include "DataValidation.h"
#include "AuthorityKeys.h"
#include "RequestGenerator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <sys/stat.h>
#include <ctime>

namespace {

#ifndef Q_OS_WIN
mode_t Mode(const QString &Path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(Path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}
#endif

QString Fingerprint(const QString &Certificate)
{
    return QString::fromLatin1(RunOpenSSLForTest({"x509", "-in", Certificate, "-noout",
                                                  "-fingerprint", "-sha256"}))
        .section('=', 1)
        .trimmed();
}

} // namespace

class TestCertificateCheck : public QObject
{
    Q_OBJECT
    QTemporaryDir FDir{AccentedTemporaryPattern()};
    QString FWork;          // the certificates' folder
    QString FDefault;       // stands for "Mis certificados"
    QString FKey;           // the wizard's key
    QString FRequest;       // the wizard's request
    QString FOtherKey1, FOtherKey2;
    TTestAuthority FProduction, FTesting, FStranger, FArca;

    QString path(const QString &Name) const { return FDir.filePath(Name); }

    // A fresh folder holding a copy of the certificate named Name signed by
    // Authority, and the given keys copied in.
    QString certificateIn(const QString &Folder, TTestAuthority &Authority, int Days,
                          const QStringList &Keys = {}, bool Der = false)
    {
        QDir().mkpath(Folder);
        const QString cert = Folder + (Der ? "/certificado.cer" : "/certificado.crt");
        if (!Authority.SignFor(FRequest, cert, Days, Der))
            return QString();
        for (const QString &k : Keys)
            QFile::copy(k, Folder + "/" + QFileInfo(k).fileName());
        return cert;
    }

private slots:
    void initTestCase()
    {
        // Days are counted in the local time zone: one without summer time
        // (Buenos Aires' offset, written as both C libraries read it).
        qputenv("TZ", "ART3");
        tzset();
        QVERIFY(FDir.isValid());
        UseTemporaryHome(FDir.path());
        FWork = path("trabajo");
        FDefault = path("Mis certificados");
        QDir().mkpath(FWork);
        QDir().mkpath(FDefault);

        // The request is made the wizard's way: its configuration copy and
        // its file names, with a smaller key.
        const QString sslDir = path("ssl") + "/";
        QDir().mkpath(sslDir);
        // The configuration OPENSSL_CONF names (the Windows kit's), else the
        // one of the machine's openssl.
        const QString systemConf =
            qEnvironmentVariableIsSet("OPENSSL_CONF")
                ? qEnvironmentVariable("OPENSSL_CONF")
                : QString::fromLocal8Bit(RunOpenSSLForTest({"version", "-d"})).section('"', 1, 1)
                      + "/openssl.cnf";
        const TRequestData data = SampleRequestData(path("wizard"));
        QDir().mkpath(data.Carpeta);
        const TRequestNames names = RequestNames(data, sslDir);
        try {
            WriteConfigFile(systemConf, names.ConfigCopy, data);
        } catch (const Exception &e) {
            QFAIL(qPrintable(e.Message() + '\n' + e.Details()));
        }
        FKey = names.KeyFile;
        FRequest = names.RequestFile;
        QVERIFY(MakeRsaKey(FKey));
        int status = 0;
        RunOpenSSLForTest({"req", "-new", "-key", FKey, "-config", names.ConfigCopy, "-out",
                           FRequest, "-batch", "-utf8"},
                          &status);
        QCOMPARE(status, 0);

        FOtherKey1 = path("otras/Privada_Anterior_Intento.key");
        FOtherKey2 = path("otras/Privada_ZZ_Otra.key");
        QDir().mkpath(path("otras"));
        QVERIFY(MakeRsaKey(FOtherKey1));
        QVERIFY(MakeAuthorityKey(FOtherKey2));

        QVERIFY(FProduction.Create(path("ca-prod"), "/C=AR/O=AFIP/CN=Computadores"));
        QVERIFY(FTesting.Create(path("ca-test"), "/C=AR/O=AFIP/CN=Computadores Test"));
        QVERIFY(FArca.Create(path("ca-arca"), "/C=AR/O=ARCA/CN=Computadores"));
        QVERIFY(FStranger.Create(path("ca-otra"), "/C=AR/O=Otra Empresa/CN=Computadores"));
        // The check trusts these local authorities in place of the real ones.
        QVERIFY(FProduction.PublicKeyTo(path("autoridades"), "autoridad-produccion.pem"));
        QVERIFY(FTesting.PublicKeyTo(path("autoridades"), "autoridad-homologacion.pem"));
        QVERIFY(FArca.PublicKeyTo(path("autoridades"), "nueva.pem"));
        qputenv("ZEDEDE_AUTORIDADES", path("autoridades").toLocal8Bit());
        QCOMPARE(AuthorityKeysFolder(), path("autoridades"));
    }

    void thePublishedCertificatesVerifyUnderTheirOwnKeyOnly()
    {
        const QString source = qEnvironmentVariable("ZEDEDE_SOURCE_DIR");
        const QString keys = source + "/app/certificates/autoridades";
        const QString data = source + "/tests/app/data/afip";
        const QString production = data + "/produccion-2024-publicado.crt";
        const QString testing = data + "/homologacion-2019-publicado.crt";
        const QByteArray before = qgetenv("ZEDEDE_AUTORIDADES");

        qputenv("ZEDEDE_AUTORIDADES", keys.toLocal8Bit());
        const TCertificateInfo p = ReadCertificate(production);
        QCOMPARE(p.IssuerVerdict, TIssuerVerdict::Authority);
        QCOMPARE(p.IssuerKind, TIssuerKind::Production);
        QCOMPARE(QFileInfo(p.AuthorityKeyFile).fileName(), QStringLiteral("autoridad-produccion.pem"));
        const TCertificateInfo t = ReadCertificate(testing);
        QCOMPARE(t.IssuerVerdict, TIssuerVerdict::Authority);
        QCOMPARE(t.IssuerKind, TIssuerKind::Testing);
        // The key identifiers the certificates carry.
        const QList<TAuthorityKey> loaded = LoadAuthorityKeys();
        QCOMPARE(loaded.size(), 2);
        QCOMPARE(loaded.at(1).KeyIdentifier.toHex(':').toUpper(),
                 QByteArray("2B:0D:2F:C8:DF:61:FD:08:C9:4E:11:D0:35:93:04:6D:8E:5B:D0:6E"));
        QCOMPARE(loaded.at(0).KeyIdentifier.toHex(':').toUpper(),
                 QByteArray("B3:B2:D3:FF:FD:E9:BA:DE:DE:8D:AF:11:21:9C:D6:20:7D:F2:4F:6F"));

        // Each under the other's key alone: its key is not known.
        const QString onlyTesting = path("solo-homologacion"), onlyProduction = path("solo-produccion");
        QDir().mkpath(onlyTesting);
        QDir().mkpath(onlyProduction);
        QVERIFY(QFile::copy(keys + "/autoridad-homologacion.pem", onlyTesting + "/autoridad-homologacion.pem"));
        QVERIFY(QFile::copy(keys + "/autoridad-produccion.pem", onlyProduction + "/autoridad-produccion.pem"));
        qputenv("ZEDEDE_AUTORIDADES", onlyTesting.toLocal8Bit());
        QCOMPARE(ReadCertificate(production).IssuerVerdict, TIssuerVerdict::UnknownAuthorityKey);
        QCOMPARE(ReadCertificate(production).IssuerKind, TIssuerKind::Other);
        qputenv("ZEDEDE_AUTORIDADES", onlyProduction.toLocal8Bit());
        QCOMPARE(ReadCertificate(testing).IssuerVerdict, TIssuerVerdict::UnknownAuthorityKey);
        // A key file dropped there is picked up at once.
        QVERIFY(QFile::copy(keys + "/autoridad-homologacion.pem", onlyProduction + "/otra.pem"));
        QCOMPARE(ReadCertificate(testing).IssuerVerdict, TIssuerVerdict::Authority);
        QCOMPARE(ReadCertificate(testing).IssuerKind, TIssuerKind::Testing);

        // Without any key nothing can be judged: the file cannot be checked.
        qputenv("ZEDEDE_AUTORIDADES", path("sin-claves").toLocal8Bit());
        QVERIFY_THROWS_EXCEPTION(EUnreadable, ReadCertificate(production));
        qputenv("ZEDEDE_AUTORIDADES", before);
    }

    void identifiesWhatEachFileIs()
    {
        const QString cert = certificateIn(path("kinds"), FProduction, 700);
        const QString der = certificateIn(path("kinds-der"), FProduction, 700, {}, true);
        QVERIFY(!cert.isEmpty() && !der.isEmpty());
        const QString encrypted = path("kinds/cifrada.key");
        RunOpenSSLForTest({"pkey", "-in", FKey, "-aes256", "-passout", "pass:secreto", "-out",
                           encrypted});
        const QString pfx = path("kinds/otro.pfx");
        RunOpenSSLForTest({"pkcs12", "-export", "-in", cert, "-inkey", FKey, "-out", pfx,
                           "-passout", "pass:secreto"});
        QFile random(path("kinds/azar.crt"));
        QVERIFY(random.open(QIODevice::WriteOnly));
        QByteArray noise(3000, '\0');
        for (int i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 7919 + 13) % 251);
        random.write(noise);
        random.close();
        WriteTestFile(path("kinds/vacio.crt"), QByteArray());
        WriteTestFile(path("kinds/roto.crt"),
                      "-----BEGIN CERTIFICATE-----\nMIIBroken\n-----END CERTIFICATE-----\n");

        const TFileIdentity c = IdentifyFile(cert);
        QCOMPARE(c.Kind, TFileKind::Certificate);
        QVERIFY(!c.Der);
        const TFileIdentity d = IdentifyFile(der);
        QCOMPARE(d.Kind, TFileKind::Certificate);
        QVERIFY(d.Der);
        QCOMPARE(IdentifyFile(FRequest).Kind, TFileKind::Request);
        QCOMPARE(IdentifyFile(FKey).Kind, TFileKind::PrivateKey);
        const TFileIdentity e = IdentifyFile(encrypted);
        QCOMPARE(e.Kind, TFileKind::PrivateKey);
        QVERIFY(e.Encrypted);
        QCOMPARE(IdentifyFile(pfx).Kind, TFileKind::Pkcs12);
        QCOMPARE(IdentifyFile(random.fileName()).Kind, TFileKind::Other);
        QCOMPARE(IdentifyFile(path("kinds/vacio.crt")).Kind, TFileKind::Other);
        QCOMPARE(IdentifyFile(path("kinds/roto.crt")).Kind, TFileKind::Other);

        // What the user reads for each.
        TVerification v = VerifyFile(FRequest, FDefault);
        QCOMPARE(ExitCodeOf(v), veProblem);
        QVERIFY(ResultLine(v).startsWith("Este es el pedido, no el certificado emitido"));
        QVERIFY(ResultLine(VerifyFile(FKey, FDefault)).contains("es una clave privada"));
        QVERIFY(ResultLine(VerifyFile(pfx, FDefault)).contains("PKCS#12"));
        QVERIFY(ResultLine(VerifyFile(random.fileName(), FDefault)).contains("no es un certificado"));

        // Files that cannot be read at all.
        QVERIFY_THROWS_EXCEPTION(EUnreadable, IdentifyFile(path("kinds/no-existe.crt")));
        QVERIFY_THROWS_EXCEPTION(EUnreadable, IdentifyFile(path("kinds")));
    }

    void readsTheCertificatesData()
    {
        const QString cert = certificateIn(path("datos"), FProduction, 700);
        const QString der = certificateIn(path("datos-der"), FProduction, 700, {}, true);
        const TCertificateInfo info = ReadCertificate(cert);
        QCOMPARE(info.Holder, QStringLiteral("José Pérez"));
        QCOMPARE(NameValue(info.Subject, "organizationName"), QStringLiteral("Compañía S.A."));
        QCOMPARE(info.SerialNumber, QStringLiteral("CUIT 20123456786"));
        QCOMPARE(info.CUIT, QStringLiteral("20123456786"));
        QVERIFY(info.CUITValid);
        QCOMPARE(CUITText(info), QStringLiteral("20-12345678-6"));
        QCOMPARE(DisplayName(info.Issuer), QStringLiteral("CN=Computadores, O=AFIP, C=AR"));
        QCOMPARE(info.IssuerKind, TIssuerKind::Production);
        QCOMPARE(info.Fingerprint, Fingerprint(cert));
        QCOMPARE(info.Fingerprint.count(':'), 31);
        const QDateTime end = ParseOpenSSLDate(QString::fromLatin1(
            RunOpenSSLForTest({"x509", "-in", cert, "-noout", "-enddate"})).section('=', 1).trimmed());
        QCOMPARE(info.NotAfter, end);
        QVERIFY(info.NotBefore < info.NotAfter);
        QCOMPARE(info.NotAfter.timeSpec(), Qt::UTC);
        const QByteArray pem = RunOpenSSLForTest({"x509", "-in", cert, "-noout", "-pubkey"});
        QCOMPARE(info.PublicKey, RunOpenSSLForTest({"pkey", "-pubin", "-outform", "DER"}, nullptr, pem));

        const TCertificateInfo fromDer = ReadCertificate(der);
        QVERIFY(fromDer.Der);
        QCOMPARE(fromDer.Holder, info.Holder);
        QCOMPARE(fromDer.PublicKey, info.PublicKey);

        QVERIFY_THROWS_EXCEPTION(EToolError, ReadCertificate(FRequest));
    }

    void parsesOpenSSLsDates()
    {
        QCOMPARE(ParseOpenSSLDate("Nov  9 02:55:26 2028 GMT"),
                 QDateTime(QDate(2028, 11, 9), QTime(2, 55, 26), Qt::UTC));
        QCOMPARE(ParseOpenSSLDate("Feb 29 00:00:00 2024 GMT"),
                 QDateTime(QDate(2024, 2, 29), QTime(0, 0), Qt::UTC));
        QVERIFY(!ParseOpenSSLDate("Feb 30 00:00:00 2023 GMT").isValid());
        QVERIFY(!ParseOpenSSLDate("2028-11-09 02:55:26Z").isValid());
        QVERIFY(!ParseOpenSSLDate("").isValid());
    }

    void takesTheCUITFromTheSerialNumber_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("digits");
        QTest::addColumn<bool>("valid");
        QTest::newRow("as the wizard writes it") << "CUIT 20123456786" << "20123456786" << true;
        QTest::newRow("with dashes") << "CUIT 20-12345678-6" << "20123456786" << true;
        QTest::newRow("bare digits") << "20400000000" << "20400000000" << true;
        QTest::newRow("wrong check digit") << "CUIT 20123456785" << "20123456785" << false;
        QTest::newRow("ten digits") << "CUIT 2012345678" << "" << false;
        QTest::newRow("letters") << "CUIT 20A23456786" << "" << false;
        QTest::newRow("another number") << "DNI 12345678" << "" << false;
        QTest::newRow("none") << "" << "" << false;
    }
    void takesTheCUITFromTheSerialNumber()
    {
        QFETCH(QString, serial);
        QFETCH(QString, digits);
        QFETCH(bool, valid);
        QCOMPARE(CUITFromSerialNumber(serial), digits);
        QCOMPARE(!digits.isEmpty() && ValidateCUIT(digits), valid);
    }

    void tellsProductionFromTesting_data()
    {
        QTest::addColumn<QString>("cn");
        QTest::addColumn<QString>("o");
        QTest::addColumn<QString>("c");
        QTest::addColumn<int>("kind");
        const int prod = int(TIssuerKind::Production), test = int(TIssuerKind::Testing),
                  other = int(TIssuerKind::Other);
        QTest::newRow("production AFIP") << "Computadores" << "AFIP" << "AR" << prod;
        QTest::newRow("production ARCA") << "Computadores" << "ARCA" << "AR" << prod;
        QTest::newRow("testing") << "Computadores Test" << "AFIP" << "AR" << test;
        QTest::newRow("testing, name only") << "Computadores Test" << "" << "" << test;
        QTest::newRow("production name, other owner") << "Computadores" << "Otra" << "AR" << other;
        QTest::newRow("production name, other country") << "Computadores" << "AFIP" << "UY" << other;
        QTest::newRow("production name without owner") << "Computadores" << "" << "AR" << other;
        QTest::newRow("testing name, other owner") << "Computadores Test" << "Otra" << "AR" << other;
        QTest::newRow("letter case differs") << "computadores" << "AFIP" << "AR" << other;
        QTest::newRow("something else") << "Mi CA" << "AFIP" << "AR" << other;
    }
    void tellsProductionFromTesting()
    {
        QFETCH(QString, cn);
        QFETCH(QString, o);
        QFETCH(QString, c);
        QFETCH(int, kind);
        TNameEntries issuer;
        if (!c.isEmpty())
            issuer.append({"countryName", c});
        if (!o.isEmpty())
            issuer.append({"organizationName", o});
        issuer.append({"commonName", cn});
        QCOMPARE(int(ClassifyIssuer(issuer)), kind);
    }

    void tellsTheRealAuthoritiesApart()
    {
        const QString prod = certificateIn(path("emisor/prod"), FProduction, 700, {FKey});
        const QString arca = certificateIn(path("emisor/arca"), FArca, 700, {FKey});
        const QString test = certificateIn(path("emisor/test"), FTesting, 700, {FKey});
        const QString other = certificateIn(path("emisor/otra"), FStranger, 700, {FKey});

        const TVerification p = VerifyFile(prod, FDefault);
        QCOMPARE(p.Certificate.IssuerKind, TIssuerKind::Production);
        QCOMPARE(ExitCodeOf(p), veOk);
        QVERIFY(ResultLine(p).startsWith("Certificado de producción válido por"));
        QCOMPARE(VerifyFile(arca, FDefault).Certificate.IssuerKind, TIssuerKind::Production);

        const TVerification t = VerifyFile(test, FDefault);
        QCOMPARE(t.Certificate.IssuerKind, TIssuerKind::Testing);
        QCOMPARE(ExitCodeOf(t), veOk);
        QVERIFY(ResultLine(t).startsWith("Certificado de homologación (solo para pruebas)"));

        const TVerification o = VerifyFile(other, FDefault);
        QCOMPARE(o.Certificate.IssuerKind, TIssuerKind::Other);
        QCOMPARE(ExitCodeOf(o), veProblem);
        QVERIFY(ResultLine(o).contains("no fue emitido por la A.F.I.P."));
    }

    void findsTheMatchingKeyAmongSeveral()
    {
        const QString folder = path("varias");
        const QString cert =
            certificateIn(folder, FProduction, 700, {FOtherKey1, FKey, FOtherKey2});
        WriteTestFile(folder + "/Privada_Rota.key", "no es una clave");
        WriteTestFile(folder + "/Otra_Cosa.key", "no se mira");
        QFile::copy(FOtherKey1, FDefault + "/Privada_En_Mis_Certificados.key");

        const TVerification v = VerifyFile(cert, FDefault);
        QCOMPARE(v.MatchingKey, folder + "/" + QFileInfo(FKey).fileName());
        QCOMPARE(v.Keys.size(), 5);   // four in the folder, one in the default folder
        int matches = 0, differ = 0, unreadable = 0;
        for (const TKeyCandidate &k : v.Keys) {
            QVERIFY(QFileInfo(k.File).fileName().startsWith("Privada_"));
            matches += k.State == TKeyCandidate::Matches;
            differ += k.State == TKeyCandidate::Differs;
            unreadable += k.State == TKeyCandidate::Unreadable;
        }
        QCOMPARE(matches, 1);
        QCOMPARE(differ, 3);
        QCOMPARE(unreadable, 1);
        QCOMPARE(ExitCodeOf(v), veOk);
        QVERIFY(ResultLine(v).endsWith("corresponde a la clave " + QFileInfo(FKey).fileName() + "."));
        QFile::remove(FDefault + "/Privada_En_Mis_Certificados.key");

        // The key only in the default folder is found there.
        const QString alone = certificateIn(path("sola"), FProduction, 700);
        QFile::copy(FKey, FDefault + "/Privada_Copia.key");
        const TVerification w = VerifyFile(alone, FDefault);
        QCOMPARE(w.MatchingKey, FDefault + "/Privada_Copia.key");
        QFile::remove(FDefault + "/Privada_Copia.key");
    }

    void refusesAMismatchedKey()
    {
        const QString cert = certificateIn(path("ajena"), FProduction, 700, {FOtherKey1});
        TVerification v = VerifyFile(cert, FDefault);
        QCOMPARE(v.Keys.size(), 1);
        QCOMPARE(v.Keys.at(0).State, TKeyCandidate::Differs);
        QVERIFY(v.MatchingKey.isEmpty());
        QCOMPARE(ExitCodeOf(v), veProblem);
        QVERIFY(ResultLine(v).contains("Ninguna clave privada encontrada corresponde"));

        // A picked key that does not match changes nothing; the right one does.
        AddPickedKey(v, FOtherKey2);
        QVERIFY(v.MatchingKey.isEmpty());
        AddPickedKey(v, FKey);
        QCOMPARE(v.MatchingKey, FKey);
        QCOMPARE(ExitCodeOf(v), veOk);

        // No .pfx is made with a key that does not belong.
        const QString pfx = path("ajena/certificado.pfx");
        try {
            WritePfxFile(v.Certificate, FOtherKey1, pfx, "clave1234", "clave1234");
            QFAIL("exported with a foreign key");
        } catch (const EToolError &e) {
            QVERIFY(e.Message().contains("no corresponde al certificado"));
        }
        QVERIFY(!QFileInfo::exists(pfx));

        // No key at all.
        const QString none = certificateIn(path("sin-clave"), FProduction, 700);
        const TVerification n = VerifyFile(none, FDefault);
        QVERIFY(n.Keys.isEmpty());
        QVERIFY(ResultLine(n).contains("No se encontró la clave privada"));
    }

    void warnsBeforeAndAfterExpiry()
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QString folder = path("vence");
        QDir().mkpath(folder);
        QFile::copy(FKey, folder + "/" + QFileInfo(FKey).fileName());
        const QString expired = folder + "/vencido.crt";
        QVERIFY(FTesting.Sign(FRequest, expired, now.addDays(-800), now.addDays(-3)));
        const QString soon = folder + "/pronto.crt";
        QVERIFY(FProduction.Sign(FRequest, soon, now.addDays(-700), now.addDays(10)));
        const QString future = folder + "/futuro.crt";
        QVERIFY(FProduction.Sign(FRequest, future, now.addDays(2), now.addDays(700)));

        const TVerification e = VerifyFile(expired, FDefault);
        QCOMPARE(e.Validity(), TValidity::Expired);
        QCOMPARE(e.Certificate.IssuerKind, TIssuerKind::Testing);
        QVERIFY(!e.MatchingKey.isEmpty());
        QCOMPARE(ExitCodeOf(e), veProblem);
        QVERIFY(ResultLine(e).startsWith("ATENCIÓN: el certificado venció el "));

        const TVerification s = VerifyFile(soon, FDefault);
        QCOMPARE(s.Validity(), TValidity::ExpiresSoon);
        QCOMPARE(s.DaysLeft(), 10);
        QCOMPARE(ExitCodeOf(s), veProblem);
        QVERIFY(ResultLine(s).startsWith("ATENCIÓN: el certificado vence en 10 días"));

        const TVerification f = VerifyFile(future, FDefault);
        QCOMPARE(f.Validity(), TValidity::NotYetValid);
        QVERIFY(ResultLine(f).contains("todavía no es válido"));

        // The edge of the warning: 30 whole days warn, 31 do not.
        TCertificateInfo info = e.Certificate;
        info.NotBefore = now.addDays(-100);
        info.NotAfter = now.addDays(30);
        QCOMPARE(ValidityOf(info, now), TValidity::ExpiresSoon);
        info.NotAfter = now.addDays(31);
        QCOMPARE(ValidityOf(info, now), TValidity::Valid);
        info.NotAfter = now.addSecs(-1);
        QCOMPARE(ValidityOf(info, now), TValidity::Expired);
        info.NotAfter = now.addDays(-1);
        QCOMPARE(DaysLeft(info, now), -1);
    }

    void exportsAPfxThatReadsBackWithItsPassword()
    {
        const QString folder = path("pfx");
        const QString cert = certificateIn(folder, FProduction, 700, {FKey});
        const TCertificateInfo info = ReadCertificate(cert);
        const QString pfx = DefaultPfxFile(cert);
        QCOMPARE(pfx, folder + "/certificado.pfx");

        // The wizard's password rules, nothing written when they fail.
        try {
            WritePfxFile(info, FKey, pfx, "abc", "abc");
            QFAIL("short password accepted");
        } catch (const EDataError &e) {
            QCOMPARE(e.Field(), TDataField::Password);
        }
        try {
            WritePfxFile(info, FKey, pfx, "Clave1234", "clave1234");
            QFAIL("different repetition accepted");
        } catch (const EDataError &e) {
            QCOMPARE(e.Field(), TDataField::Password2);
        }
        QVERIFY(!QFileInfo::exists(pfx));

        const QString password = QStringLiteral("ñandú $1 \"x\"");
        const TPfxResult r = WritePfxFile(info, FKey, pfx, password, password);
        QCOMPARE(r.File, pfx);
        QVERIFY(r.KeptFile.isEmpty());
#ifndef Q_OS_WIN
        // Owner-only (on Windows an access list, checked in the platform's
        // own tests).
        QCOMPARE(Mode(pfx), mode_t(0600));
#endif
        int status = 0;
        const QByteArray certOut = RunOpenSSLForTest(
            {"pkcs12", "-in", pfx, "-passin", "stdin", "-nokeys", "-clcerts"}, &status,
            password.toUtf8() + "\n");
        QCOMPARE(status, 0);
        const QByteArray keyOut = RunOpenSSLForTest(
            {"pkcs12", "-in", pfx, "-passin", "stdin", "-nocerts", "-nodes"}, &status,
            password.toUtf8() + "\n");
        QCOMPARE(status, 0);
        QCOMPARE(RunOpenSSLForTest({"pkey", "-pubout", "-outform", "DER"}, nullptr, keyOut),
                 info.PublicKey);
        // The algorithms every Windows imports: 3DES for key and certificate,
        // a SHA-1 MAC, as openssl reports them.
        QProcess pkcs12Info;
        pkcs12Info.start(qEnvironmentVariable("ZEDEDE_TEST_OPENSSL", QStringLiteral("openssl")),
                         {"pkcs12", "-in", pfx, "-passin", "stdin", "-info", "-noout"});
        pkcs12Info.write(password.toUtf8() + "\n");
        pkcs12Info.closeWriteChannel();
        QVERIFY(pkcs12Info.waitForFinished(30000));
        const QString report = QString::fromLatin1(pkcs12Info.readAllStandardError());
        QVERIFY2(report.contains("MAC: sha1, Iteration 2048"), qPrintable(report));
        QCOMPARE(report.count("pbeWithSHA1And3-KeyTripleDES-CBC, Iteration 2048"), 2);
        QCOMPARE(QString::fromLatin1(RunOpenSSLForTest({"x509", "-noout", "-fingerprint", "-sha256"},
                                                       nullptr, certOut))
                     .section('=', 1)
                     .trimmed(),
                 info.Fingerprint);
        RunOpenSSLForTest({"pkcs12", "-in", pfx, "-passin", "pass:otra", "-noout"}, &status);
        QVERIFY(status != 0);
        // Only the .pfx was added to the folder: no temporary file is left.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 3);
    }

    void exportsWithoutTheOpenSSLProgram()
    {
        // Neither the search path nor the OpenSSL folder hold a program.
        const QString cert = certificateIn(path("sin-programa"), FProduction, 700, {FKey});
        const QByteArray pathBefore = qgetenv("PATH");
        qputenv("PATH", path("vacia").toLocal8Bit());
        const TCertificateInfo info = ReadCertificate(cert);
        const TVerification v = VerifyFile(cert, FDefault);
        const TPfxResult r = WritePfxFile(info, FKey, path("sin-programa/c.pfx"), "clave1234",
                                          "clave1234");
        qputenv("PATH", pathBefore);
        QCOMPARE(ExitCodeOf(v), veOk);
        int status = 0;
        RunOpenSSLForTest({"pkcs12", "-in", r.File, "-passin", "pass:clave1234", "-noout"}, &status);
        QCOMPARE(status, 0);
    }

    void neverExportsADamagedKey()
    {
        const QString folder = path("pfx-dañada");
        const QString cert = certificateIn(folder, FProduction, 700);
        // The key with its private exponent changed: the public part intact.
        const QByteArray text = RunOpenSSLForTest({"rsa", "-in", FKey, "-traditional", "-outform", "DER"});
        QVERIFY(!text.isEmpty());
        QByteArray der = text;
        der[der.size() / 2] = char(der.at(der.size() / 2) ^ 0x44);
        const QString damaged = folder + "/Privada_Dañada.key";
        QVERIFY(WriteTestFile(damaged, "-----BEGIN RSA PRIVATE KEY-----\n" + der.toBase64() +
                                           "\n-----END RSA PRIVATE KEY-----\n"));
        const TKeyInfo k = ReadPrivateKey(damaged);
        QCOMPARE(k.State, TKeyInfo::Damaged);
        QCOMPARE(k.PublicKey, ReadCertificate(cert).PublicKey);
        QCOMPARE(ReadPrivateKey(FKey).State, TKeyInfo::Sound);
        QCOMPARE(ReadPrivateKey(FKey).Bits, 2048);
        try {
            WritePfxFile(ReadCertificate(cert), damaged, folder + "/c.pfx", "clave1234", "clave1234");
            QFAIL("exported a damaged key");
        } catch (const EToolError &e) {
            QVERIFY(e.Message().contains("está dañada"));
        }
        QVERIFY(!QFileInfo::exists(folder + "/c.pfx"));
    }

    void readsRequests()
    {
        const TRequestInfo r = ReadRequest(FRequest);
        QCOMPARE(r.Holder, QStringLiteral("José Pérez"));
        QCOMPARE(r.Organization, QStringLiteral("Compañía S.A."));
        QCOMPARE(r.CUIT, QStringLiteral("20123456786"));
        QVERIFY(r.SignatureValid);
        QCOMPARE(r.PublicKey, ReadPrivateKey(FKey).PublicKey);
        QVERIFY_THROWS_EXCEPTION(EToolError, ReadRequest(FKey));
    }

    void countsCalendarDaysInLocalTime_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<int>("days");
        // Buenos Aires is UTC-3 all year.
        const auto local = [](int Y, int M, int D, int h, int m) {
            return QDateTime(QDate(Y, M, D), QTime(h, m), Qt::LocalTime).toUTC();
        };
        QTest::newRow("the 10th to the 20th, late at night") << local(2026, 3, 10, 23, 50) << local(2026, 3, 20, 0, 10) << 10;
        QTest::newRow("the 10th to the 20th, early") << local(2026, 3, 10, 0, 5) << local(2026, 3, 20, 23, 55) << 10;
        QTest::newRow("a minute before midnight, ends after it") << local(2026, 3, 10, 23, 59) << local(2026, 3, 11, 0, 1) << 1;
        QTest::newRow("the same day") << local(2026, 3, 10, 0, 1) << local(2026, 3, 10, 23, 59) << 0;
        QTest::newRow("over the end of February") << local(2026, 2, 28, 22, 0) << local(2026, 3, 1, 1, 0) << 1;
        QTest::newRow("over a leap day") << local(2028, 2, 28, 12, 0) << local(2028, 3, 1, 12, 0) << 2;
        QTest::newRow("over the end of the year") << local(2026, 12, 31, 23, 30) << local(2027, 1, 1, 0, 30) << 1;
        // 01:30 UTC on the 1st is still the 31st in Buenos Aires.
        QTest::newRow("UTC already next month") << local(2026, 1, 30, 12, 0)
            << QDateTime(QDate(2026, 2, 1), QTime(1, 30), Qt::UTC) << 1;
    }
    void countsCalendarDaysInLocalTime()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, end);
        QFETCH(int, days);
        TCertificateInfo info;
        info.NotBefore = now.addDays(-100);
        info.NotAfter = end;
        QCOMPARE(DaysLeft(info, now), days);
        TVerification v;
        v.Identity.Kind = TFileKind::Certificate;
        v.Certificate = info;
        v.Now = now;
        QCOMPARE(DaysLeftText(v), days == 0 ? QStringLiteral("Vence hoy")
                                            : days == 1 ? QStringLiteral("1 día")
                                                        : QStringLiteral("%1 días").arg(days));
    }

    void keepsAnExistingPfx()
    {
        const QString folder = path("pfx-previo");
        const QString cert = certificateIn(folder, FTesting, 700, {FKey});
        const TCertificateInfo info = ReadCertificate(cert);
        const QString pfx = folder + "/empresa.pfx";
        WriteTestFile(pfx, "el anterior");
        const QDateTime stamp(QDate(2025, 3, 4), QTime(5, 6, 7));
        const TPfxResult r = WritePfxFile(info, FKey, pfx, "clave1234", "clave1234", stamp);
        QCOMPARE(r.KeptFile, pfx + ".20250304-050607.bak");
        QCOMPARE(ReadTestFile(r.KeptFile), QByteArray("el anterior"));
        QCOMPARE(IdentifyFile(pfx).Kind, TFileKind::Pkcs12);

        // A second export the same second keeps the first one too.
        const TPfxResult again = WritePfxFile(info, FKey, pfx, "clave1234", "clave1234", stamp);
        QCOMPARE(again.KeptFile, pfx + ".20250304-050607-2.bak");
        QCOMPARE(IdentifyFile(again.KeptFile).Kind, TFileKind::Pkcs12);

        // A folder that does not exist: a clear message, nothing written.
        QVERIFY_THROWS_EXCEPTION(EToolError, WritePfxFile(info, FKey, folder + "/no/hay.pfx",
                                                       "clave1234", "clave1234"));
    }

    void windowlessCheckExitCodes()
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QString good = certificateIn(path("cli/bien"), FProduction, 700, {FKey});
        const QString foreign = certificateIn(path("cli/ajena"), FProduction, 700, {FOtherKey1});
        const QString expired = path("cli/vencido/certificado.crt");
        QDir().mkpath(path("cli/vencido"));
        QFile::copy(FKey, path("cli/vencido/") + QFileInfo(FKey).fileName());
        QVERIFY(FTesting.Sign(FRequest, expired, now.addDays(-800), now.addDays(-3)));

        const auto run = [&](const QString &File, QString &Text) {
            QTextStream out(&Text);
            return RunVerifyWithoutWindow(File, out, out, QString(), FDefault);
        };
        QString text;
        QCOMPARE(run(good, text), 0);
        QVERIFY(text.contains("Titular: José Pérez\n"));
        QVERIFY(text.contains("CUIT: 20-12345678-6\n"));
        QVERIFY(text.contains("Autoridad de la A.F.I.P.: Producción\n"));
        QVERIFY(text.contains("Huella SHA-256: " + Fingerprint(good) + "\n"));
        QVERIFY(text.contains(": corresponde\n"));
        QVERIFY(text.contains("Resultado: Certificado de producción válido por 700 días más"));

        text.clear();
        QCOMPARE(run(foreign, text), 1);
        QVERIFY(text.contains(": no corresponde\n"));
        text.clear();
        QCOMPARE(run(expired, text), 1);
        QVERIFY(text.contains("Resultado: ATENCIÓN: el certificado venció el"));
        text.clear();
        QCOMPARE(run(FRequest, text), 1);
        QVERIFY(text.contains("Tipo de archivo: Pedido de certificado (.req)\n"));
        text.clear();
        QCOMPARE(run(path("cli/no-existe.crt"), text), 2);
        QVERIFY(text.startsWith("No se pudo verificar el archivo "));
        QVERIFY(text.contains("No se encontró el archivo"));
    }
};

QTEST_GUILESS_MAIN(TestCertificateCheck)
#include "tst_CertificateCheck.moc"
