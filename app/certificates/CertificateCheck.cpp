#include "CertificateCheck.h"

#include "OpenSSLRun.h"
#include "Pem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace {

// What -subject / -issuer print: one "key = value" line per entry, UTF-8,
// control characters escaped.
const QString kNameOptions = QStringLiteral("utf8,sep_multiline,lname,space_eq,esc_ctrl");

// The bytes at the start of a file that tell PEM from DER and name a PEM
// block; certificates, requests and keys are far smaller.
constexpr qint64 kHeadBytes = 64 * 1024;

QByteArray ReadHead(const QString &File)
{
    const QFileInfo fi(File);
    if (!fi.exists())
        throw EUnreadable(QStringLiteral("No se encontró el archivo %1").arg(File));
    if (!fi.isFile())
        throw EUnreadable(QStringLiteral("%1 no es un archivo.").arg(File));
    QFile f(File);
    if (!f.open(QIODevice::ReadOnly))
        throw EUnreadable(QStringLiteral("No se pudo leer el archivo %1").arg(File),
                          f.errorString());
    return f.read(kHeadBytes);
}

bool Accepts(const QStringList &Arguments)
{
    return RunOpenSSL(Arguments).Succeeded();
}

QString InformOf(bool Der)
{
    return Der ? QStringLiteral("DER") : QStringLiteral("PEM");
}

// asn1parse's first lines of a PKCS#12 file: a sequence holding version 3
// and the authenticated safe (PKCS#7 data or signed data).
bool LooksLikePkcs12(const QString &File)
{
    const TToolRun run = RunOpenSSL(
        {QStringLiteral("asn1parse"), QStringLiteral("-inform"), QStringLiteral("DER"),
         QStringLiteral("-in"), File});
    const QStringList lines = QString::fromLatin1(run.Output).split(QLatin1Char('\n'));
    if (lines.size() < 4)
        return false;
    static const QRegularExpression seq(QStringLiteral("d=0 .*cons: SEQUENCE"));
    static const QRegularExpression version(QStringLiteral("d=1 .*prim: INTEGER\\s+:03\\s*$"));
    static const QRegularExpression safe(QStringLiteral("d=1 .*cons: SEQUENCE"));
    static const QRegularExpression data(
        QStringLiteral("d=2 .*prim: OBJECT\\s+:pkcs7-(data|signedData)\\s*$"));
    return seq.match(lines.at(0)).hasMatch() && version.match(lines.at(1)).hasMatch()
           && safe.match(lines.at(2)).hasMatch() && data.match(lines.at(3)).hasMatch();
}

// Splits x509's output into its name blocks and "key=value" lines.
struct TX509Output
{
    QString Subject;
    QString Issuer;
    QString NotBefore;
    QString NotAfter;
    QString Fingerprint;
};

TX509Output SplitX509Output(const QString &Text)
{
    TX509Output out;
    QString *block = nullptr;
    for (const QString &line : Text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char(' ')) || line.startsWith(QLatin1Char('\t'))) {
            if (block)
                *block += line + QLatin1Char('\n');
            continue;
        }
        block = nullptr;
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("subject")) {
            out.Subject = value.isEmpty() ? QString() : value + QLatin1Char('\n');
            block = &out.Subject;
        } else if (key == QLatin1String("issuer")) {
            out.Issuer = value.isEmpty() ? QString() : value + QLatin1Char('\n');
            block = &out.Issuer;
        } else if (key == QLatin1String("notBefore")) {
            out.NotBefore = value;
        } else if (key == QLatin1String("notAfter")) {
            out.NotAfter = value;
        } else if (key.endsWith(QLatin1String("Fingerprint"), Qt::CaseInsensitive)) {
            out.Fingerprint = value;
        }
    }
    return out;
}

QString ShortName(const QString &LongName)
{
    static const QList<QPair<QString, QString>> names = {
        {QStringLiteral("commonName"), QStringLiteral("CN")},
        {QStringLiteral("organizationName"), QStringLiteral("O")},
        {QStringLiteral("organizationalUnitName"), QStringLiteral("OU")},
        {QStringLiteral("countryName"), QStringLiteral("C")},
        {QStringLiteral("stateOrProvinceName"), QStringLiteral("ST")},
        {QStringLiteral("localityName"), QStringLiteral("L")},
    };
    for (const auto &n : names)
        if (n.first == LongName)
            return n.second;
    return LongName;
}

} // namespace

TFileIdentity IdentifyFile(const QString &File)
{
    const QByteArray head = ReadHead(File);
    FindOpenSSLProgram();
    TFileIdentity id;
    if (head.isEmpty())
        return id;
    const bool pem = head.contains("-----BEGIN ");
    const QString inform = InformOf(!pem);
    const auto is = [&](const char *Command, QStringList Extra = {}) {
        QStringList args{QLatin1String(Command), QStringLiteral("-inform"), inform,
                         QStringLiteral("-in"), File, QStringLiteral("-noout")};
        return Accepts(args + Extra);
    };
    id.Der = !pem;
    if (is("x509")) {
        id.Kind = TFileKind::Certificate;
    } else if (is("req")) {
        id.Kind = TFileKind::Request;
    } else if (is("pkey", {QStringLiteral("-passin"), QStringLiteral("pass:")})) {
        id.Kind = TFileKind::PrivateKey;
    } else if (pem
               && (head.contains("-----BEGIN ENCRYPTED PRIVATE KEY-----")
                   || (head.contains(" PRIVATE KEY-----") && head.contains("ENCRYPTED")))) {
        id.Kind = TFileKind::PrivateKey;
        id.Encrypted = true;
    } else if (!pem && LooksLikePkcs12(File)) {
        id.Kind = TFileKind::Pkcs12;
    }
    return id;
}

TNameEntries ParseNameLines(const QString &Text)
{
    TNameEntries entries;
    for (const QString &raw : Text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        const int eq = line.indexOf(QStringLiteral(" = "));
        if (eq <= 0)
            continue;
        entries.append({line.left(eq), line.mid(eq + 3)});
    }
    return entries;
}

QString NameValue(const TNameEntries &Name, const QString &LongName)
{
    for (const auto &e : Name)
        if (e.first == LongName)
            return e.second;
    return QString();
}

QString DisplayName(const TNameEntries &Name)
{
    QStringList parts;
    for (auto it = Name.crbegin(); it != Name.crend(); ++it)
        parts << ShortName(it->first) + QLatin1Char('=') + it->second;
    return parts.join(QStringLiteral(", "));
}

TIssuerKind ClassifyIssuer(const TNameEntries &Issuer)
{
    const QString cn = NameValue(Issuer, QStringLiteral("commonName"));
    const QString o = NameValue(Issuer, QStringLiteral("organizationName"));
    const QString c = NameValue(Issuer, QStringLiteral("countryName"));
    const bool authority = o == QLatin1String("AFIP") || o == QLatin1String("ARCA");
    if (cn == QLatin1String("Computadores") && authority && c == QLatin1String("AR"))
        return TIssuerKind::Production;
    if (cn == QLatin1String("Computadores Test") && (o.isEmpty() || authority)
        && (c.isEmpty() || c == QLatin1String("AR")))
        return TIssuerKind::Testing;
    return TIssuerKind::Other;
}

QDateTime ParseOpenSSLDate(const QString &Text)
{
    static const QStringList months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QStringList parts = Text.simplified().split(QLatin1Char(' '));
    if (parts.size() != 5 || parts.at(4) != QLatin1String("GMT"))
        return QDateTime();
    const int month = months.indexOf(parts.at(0)) + 1;
    bool dayOk = false, yearOk = false;
    const int day = parts.at(1).toInt(&dayOk);
    const int year = parts.at(3).toInt(&yearOk);
    const QTime time = QTime::fromString(parts.at(2), QStringLiteral("HH:mm:ss"));
    const QDate date(year, month, day);
    if (month == 0 || !dayOk || !yearOk || !time.isValid() || !date.isValid())
        return QDateTime();
    return QDateTime(date, time, Qt::UTC);
}

TCertificateInfo ReadCertificate(const QString &File)
{
    const TFileIdentity id = IdentifyFile(File);
    if (id.Kind != TFileKind::Certificate)
        throw EToolError(QStringLiteral("El archivo %1 no es un certificado.").arg(File));
    TCertificateInfo info;
    info.File = File;
    info.Der = id.Der;
    const TToolRun run = RunOpenSSL(
        {QStringLiteral("x509"), QStringLiteral("-inform"), InformOf(id.Der),
         QStringLiteral("-in"), File, QStringLiteral("-noout"), QStringLiteral("-nameopt"),
         kNameOptions, QStringLiteral("-subject"), QStringLiteral("-issuer"),
         QStringLiteral("-startdate"), QStringLiteral("-enddate"),
         QStringLiteral("-fingerprint"), QStringLiteral("-sha256"),
         QStringLiteral("-pubkey")});
    if (!run.Succeeded())
        throw EToolError(QStringLiteral("No se pudo leer el certificado %1").arg(File),
                         run.Reason());
    const TX509Output out = SplitX509Output(QString::fromUtf8(run.Output));
    info.Subject = ParseNameLines(out.Subject);
    info.Issuer = ParseNameLines(out.Issuer);
    info.Holder = NameValue(info.Subject, QStringLiteral("commonName"));
    info.SerialNumber = NameValue(info.Subject, QStringLiteral("serialNumber"));
    info.CUIT = CUITFromSerialNumber(info.SerialNumber);
    info.CUITValid = !info.CUIT.isEmpty() && ValidateCUIT(info.CUIT);
    info.IssuerKind = ClassifyIssuer(info.Issuer);
    info.NotBefore = ParseOpenSSLDate(out.NotBefore);
    info.NotAfter = ParseOpenSSLDate(out.NotAfter);
    info.Fingerprint = out.Fingerprint;
    info.PublicKey = PemBlock(run.Output, "PUBLIC KEY");
    if (!info.NotBefore.isValid() || !info.NotAfter.isValid() || info.PublicKey.isEmpty())
        throw EToolError(QStringLiteral("No se pudo leer el certificado %1").arg(File),
                         run.Reason());
    return info;
}

int DaysLeft(const TCertificateInfo &Info, const QDateTime &Now)
{
    const qint64 seconds = Now.secsTo(Info.NotAfter);
    return static_cast<int>(std::floor(double(seconds) / 86400.0));
}

TValidity ValidityOf(const TCertificateInfo &Info, const QDateTime &Now)
{
    if (Now < Info.NotBefore)
        return TValidity::NotYetValid;
    if (Now > Info.NotAfter)
        return TValidity::Expired;
    if (DaysLeft(Info, Now) <= kExpiryWarningDays)
        return TValidity::ExpiresSoon;
    return TValidity::Valid;
}

QStringList KeyCandidateFiles(const QString &CertificateFile, const QString &DefaultFolder)
{
    QStringList files;
    QSet<QString> seen;
    const QStringList folders{QFileInfo(CertificateFile).absolutePath(), DefaultFolder};
    for (const QString &folder : folders) {
        if (folder.isEmpty())
            continue;
        const QDir dir(folder);
        const QStringList names = dir.entryList({QStringLiteral("Privada_*.key")},
                                                QDir::Files | QDir::Hidden,
                                                QDir::Name);
        for (const QString &name : names) {
            const QString path = dir.absoluteFilePath(name);
            const QString canonical = QFileInfo(path).canonicalFilePath();
            if (seen.contains(canonical))
                continue;
            seen.insert(canonical);
            files << path;
        }
    }
    return files;
}

TKeyCandidate CheckKey(const TCertificateInfo &Info, const QString &KeyFile)
{
    TKeyCandidate c;
    c.File = KeyFile;
    if (!QFileInfo(KeyFile).isFile()) {
        c.Reason = QStringLiteral("No se encontró el archivo %1").arg(KeyFile);
        return c;
    }
    const TToolRun run = RunOpenSSL({QStringLiteral("pkey"), QStringLiteral("-in"), KeyFile,
                                     QStringLiteral("-pubout"), QStringLiteral("-passin"),
                                     QStringLiteral("pass:")});
    const QByteArray key = PemBlock(run.Output, "PUBLIC KEY");
    if (!run.Succeeded() || key.isEmpty()) {
        c.Reason = run.Reason();
        return c;
    }
    c.State = NormalisedPem(key) == NormalisedPem(Info.PublicKey) ? TKeyCandidate::Matches
                                                                 : TKeyCandidate::Differs;
    return c;
}

QList<TKeyCandidate> CheckKeys(const TCertificateInfo &Info, const QStringList &KeyFiles)
{
    QList<TKeyCandidate> result;
    for (const QString &file : KeyFiles)
        result << CheckKey(Info, file);
    return result;
}

QString MatchingKey(const QList<TKeyCandidate> &Candidates)
{
    for (const TKeyCandidate &c : Candidates)
        if (c.State == TKeyCandidate::Matches)
            return c.File;
    return QString();
}
