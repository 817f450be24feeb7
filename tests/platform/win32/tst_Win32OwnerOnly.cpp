// Owner-only files and folders on Windows, read back through the system's
// own view of their access lists.
#include "FileWrite.h"
#include "win32/OwnerOnly.h"

#include <QtTest>

#include <aclapi.h>
#include <sddl.h>
#include <windows.h>

namespace {

// One file's or folder's access list as the system reports it.
struct TAccessList
{
    bool Read = false;
    bool Protected = false;
    QString Sddl;
    struct TEntry
    {
        BYTE Type;
        BYTE Flags;
        ACCESS_MASK Mask;
        QString Sid;
    };
    QList<TEntry> Entries;
};

QString SidText(PSID Sid)
{
    LPWSTR text = nullptr;
    if (!ConvertSidToStringSidW(Sid, &text))
        return QString();
    const QString result = QString::fromWCharArray(text);
    LocalFree(text);
    return result;
}

TAccessList ReadAccessList(const QString &Path)
{
    TAccessList list;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    const std::wstring name = QDir::toNativeSeparators(Path).toStdWString();
    if (GetNamedSecurityInfoW(name.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &dacl, nullptr, &sd)
        != ERROR_SUCCESS)
        return list;
    list.Read = true;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (GetSecurityDescriptorControl(sd, &control, &revision))
        list.Protected = control & SE_DACL_PROTECTED;
    LPWSTR sddl = nullptr;
    if (ConvertSecurityDescriptorToStringSecurityDescriptorW(sd, SDDL_REVISION_1,
                                                             DACL_SECURITY_INFORMATION, &sddl,
                                                             nullptr)) {
        list.Sddl = QString::fromWCharArray(sddl);
        LocalFree(sddl);
    }
    for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
        ACE_HEADER *header = nullptr;
        if (!GetAce(dacl, i, reinterpret_cast<void **>(&header)))
            continue;
        TAccessList::TEntry entry{header->AceType, header->AceFlags, 0, QString()};
        if (header->AceType == ACCESS_ALLOWED_ACE_TYPE || header->AceType == ACCESS_DENIED_ACE_TYPE) {
            auto *ace = reinterpret_cast<ACCESS_ALLOWED_ACE *>(header);
            entry.Mask = ace->Mask;
            entry.Sid = SidText(&ace->SidStart);
        }
        list.Entries << entry;
    }
    LocalFree(sd);
    return list;
}

// wine maps an access list onto a Unix mode: it keeps the entries of the
// owner, the system and Everyone, but neither the protection from the
// folder's entries nor the entries a folder passes down.
bool RunsUnderWine()
{
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

QByteArray ReadAll(const QString &Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestWin32OwnerOnly : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;
    QString FUser;

    // The list grants full access to the user and the system and nothing
    // else, and takes nothing from the folder.
    void verifyOwnerOnly(const QString &Path, BYTE Flags)
    {
        const TAccessList list = ReadAccessList(Path);
        qInfo("%s: %s", qUtf8Printable(QFileInfo(Path).fileName()), qUtf8Printable(list.Sddl));
        QVERIFY2(list.Read, qPrintable(Path));
        if (!RunsUnderWine())
            QVERIFY2(list.Protected, qPrintable(list.Sddl));
        QCOMPARE(list.Entries.size(), 2);
        QStringList sids;
        for (const auto &e : list.Entries) {
            QCOMPARE(e.Type, BYTE(ACCESS_ALLOWED_ACE_TYPE));
            QCOMPARE(e.Flags, Flags);
            QCOMPARE(e.Mask, ACCESS_MASK(FILE_ALL_ACCESS));
            sids << e.Sid;
        }
        sids.sort();
        QStringList expected{FUser, QStringLiteral("S-1-5-18")};
        expected.sort();
        QCOMPARE(sids, expected);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(FDir.isValid());
        FUser = CurrentUserSidText();
        QVERIFY(FUser.startsWith(QLatin1String("S-1-5-")));
        qInfo("current user: %s", qUtf8Printable(FUser));
        qInfo("temporary folder: %s", qUtf8Printable(ReadAccessList(FDir.path()).Sddl));
    }

    void newFiles_getTheOwnerOnlyListAtCreation()
    {
        const QString folder = FDir.filePath(QStringLiteral("José Núñez/Mis certificados"));
        QVERIFY(QDir().mkpath(folder));
        const QString key = folder + QStringLiteral("/Privada_ACMESA.key");
        TFileError error;
        QVERIFY(CreateNewFile(key, "-----BEGIN PRIVATE KEY-----\n", true, error));
        verifyOwnerOnly(key, 0);
        QCOMPARE(ReadAll(key), QByteArray("-----BEGIN PRIVATE KEY-----\n"));
        // Without OwnerOnly the folder's entries apply (wine: the Unix
        // mode's, Everyone reading).
        const QString plain = folder + QStringLiteral("/léame.txt");
        QVERIFY(CreateNewFile(plain, "x", false, error));
        const TAccessList plainList = ReadAccessList(plain);
        qInfo("plain file: %s", qUtf8Printable(plainList.Sddl));
        QVERIFY(!plainList.Protected);
        QVERIFY(plainList.Sddl != ReadAccessList(key).Sddl);
    }

    void replacingAnExistingFile_givesItTheOwnerOnlyList()
    {
        const QString file = FDir.filePath(QStringLiteral("vemra.cnf"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("anterior, más largo que el nuevo");
        f.close();
        QVERIFY(!ReadAccessList(file).Protected);
        TFileError error;
        QVERIFY(WriteWholeFile(file, "nuevo", true, error));
        verifyOwnerOnly(file, 0);
        QCOMPARE(ReadAll(file), QByteArray("nuevo"));
        // The work file under a fresh name is gone.
        QCOMPARE(QDir(FDir.path()).entryList({QStringLiteral("vemra.cnf*")}, QDir::Files),
                 QStringList{QStringLiteral("vemra.cnf")});

        const QString copy = FDir.filePath(QStringLiteral("copia.pfx"));
        QVERIFY(CopyWholeFile(file, copy, true, error));
        verifyOwnerOnly(copy, 0);
        QCOMPARE(ReadAll(copy), QByteArray("nuevo"));
    }

    void restrictToOwner_setsTheListOnAFileOnly()
    {
        const QString file = FDir.filePath(QStringLiteral("Privada.key.20240101-120000.bak"));
        TFileError error;
        QVERIFY(CreateNewFile(file, "clave", false, error));
        QVERIFY(!ReadAccessList(file).Protected);
        RestrictToOwner(file);
        verifyOwnerOnly(file, 0);
        QCOMPARE(ReadAll(file), QByteArray("clave"));
        // A folder is left alone.
        const QString folder = FDir.filePath(QStringLiteral("carpeta"));
        QVERIFY(QDir().mkpath(folder));
        RestrictToOwner(folder);
        QVERIFY(!ReadAccessList(folder).Protected);
    }

    void ownerOnlyFolder_passesItsListDown()
    {
        const QString folder = FDir.filePath(QStringLiteral("Renovación/Anteriores"));
        TFileError error;
        QVERIFY(CreateOwnerOnlyFolder(folder, error));
        const BYTE inherit = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
        verifyOwnerOnly(folder, inherit);
        // The parent was made as usual.
        QVERIFY(!ReadAccessList(FDir.filePath(QStringLiteral("Renovación"))).Protected);
        // A file made inside without a list of its own inherits the folder's
        // (not under wine, which gives it the Unix mode's list).
        const QString inside = folder + QStringLiteral("/pedido.csr");
        QVERIFY(CreateNewFile(inside, "x", false, error));
        const TAccessList list = ReadAccessList(inside);
        qInfo("inside: %s", qUtf8Printable(list.Sddl));
        if (!RunsUnderWine()) {
            QStringList sids;
            for (const auto &e : list.Entries)
                sids << e.Sid;
            sids.sort();
            QStringList expected{FUser, QStringLiteral("S-1-5-18")};
            expected.sort();
            QCOMPARE(sids, expected);
        }

        // An existing folder is made owner-only; a file there is a failure.
        const QString existing = FDir.filePath(QStringLiteral("existente"));
        QVERIFY(QDir().mkpath(existing));
        QVERIFY(CreateOwnerOnlyFolder(existing, error));
        verifyOwnerOnly(existing, inherit);
        const QString file = FDir.filePath(QStringLiteral("archivo"));
        QVERIFY(CreateNewFile(file, "x", false, error));
        QVERIFY(!CreateOwnerOnlyFolder(file, error));
    }
};

QTEST_GUILESS_MAIN(TestWin32OwnerOnly)
#include "tst_Win32OwnerOnly.moc"
