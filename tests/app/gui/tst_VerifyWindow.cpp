#include "GuideWindow.h"
#include "VerifyWindow.h"

#include "AppTestSupport.h"
#include "CertificateTestSupport.h"
#include "WindowTestSupport.h"
#include "MessageBoxes.h"
#include "ScriptedDialogs.h"
#include "UCWWizard.h"
#include "ProgramLook.h"
#include "ZeDedeApp.h"
#include "uZeDede.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QGroupBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QLabel>

class TestVerifyWindow : public QObject
{
    Q_OBJECT
    QTemporaryDir FDir{AccentedTemporaryPattern()};
    QString FKey, FOtherKey, FRequest, FDefault;
    TTestAuthority FProduction, FTesting;
    struct TBox
    {
        QString Message, Details;
    };
    QList<TBox> FErrors;
    QStringList FNotices;
    QStringList FChosen;   // answers of the file choosers, in order

    QString path(const QString &Name) const { return FDir.filePath(Name); }

    // Every log file under the temporary home, as Latin-1 text.
    QString logText() const
    {
        QString text;
        QStringList folders{FDir.path()};
#ifdef Q_OS_WIN
        // Windows keeps the program's logs for every user.
        folders << qEnvironmentVariable("ProgramData") + "/Vemra/Logs";
#endif
        for (const QString &folder : folders) {
            QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString file = it.next();
                if (file.endsWith(".log"))
                    text += QString::fromLatin1(ReadTestFile(file));
            }
        }
        return text;
    }

    // Saves the window as a PNG when ZEDEDE_SHOTS names a folder.
    void shoot(QWidget *AWindow, const char *AName)
    {
        const QString dir = qEnvironmentVariable("ZEDEDE_SHOTS");
        if (dir.isEmpty())
            return;
        QDir().mkpath(dir);
        QVERIFY(AWindow->grab().save(dir + "/" + AName + ".png"));
    }

    QString folderWith(const QString &Name, TTestAuthority &Authority, const QDateTime &From,
                       const QDateTime &To, const QStringList &Keys)
    {
        const QString folder = path(Name);
        QDir().mkpath(folder);
        const QString cert = folder + "/certificado.crt";
        if (!Authority.Sign(FRequest, cert, From, To))
            return QString();
        for (const QString &k : Keys)
            QFile::copy(k, folder + "/" + QFileInfo(k).fileName());
        return cert;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(FDir.isValid());
        UseTemporaryHome(FDir.path());
        LoadSpanishTranslation(*qApp);
        ApplyUserInterfaceFont(*qApp);
        FDefault = path("Mis certificados");
        QDir().mkpath(FDefault);
        FKey = path("claves/Privada_CompaaSA_JosPrez.key");
        FOtherKey = path("claves/Privada_Intento_Anterior.key");
        FRequest = path("claves/Pedido_CompaaSA_JosPrez.req");
        QDir().mkpath(path("claves"));
        QVERIFY(MakeRsaKey(FKey));
        QVERIFY(MakeRsaKey(FOtherKey));
        QVERIFY(MakeRequest(FKey,
                            "/C=AR/O=Compañía S.A./serialNumber=CUIT 20123456786/CN=José Pérez"
                            "/emailAddress=jose@example.com",
                            FRequest));
        QVERIFY(FProduction.Create(path("ca-prod"), "/C=AR/O=AFIP/CN=Computadores"));
        QVERIFY(FTesting.Create(path("ca-test"), "/C=AR/O=AFIP/CN=Computadores Test"));
        QVERIFY(FProduction.PublicKeyTo(path("autoridades"), "autoridad-produccion.pem"));
        QVERIFY(FTesting.PublicKeyTo(path("autoridades"), "autoridad-homologacion.pem"));
        qputenv("ZEDEDE_AUTORIDADES", path("autoridades").toLocal8Bit());

        Scripted().OnBox = [this](const TMessageBoxRequest &R) {
            if (R.Icon == QMessageBox::Information)
                FNotices << R.Text;
            else
                FErrors.append({R.Text, R.Details});
            return QMessageBox::Ok;
        };
        Scripted().OnChooseFile = [this](const QString &, const QString &) {
            return FChosen.isEmpty() ? QString() : FChosen.takeFirst();
        };
    }
    void init()
    {
        FErrors.clear();
        FNotices.clear();
        FChosen.clear();
    }

    void showsAGoodCertificateAndExportsItsPfx()
    {
        // Whole seconds, as the certificate's dates are.
        const QDateTime now =
            QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
        const QString cert = folderWith("bueno", FProduction, now.addDays(-30),
                                        now.addDays(700), {FOtherKey, FKey});
        TfrmVerificar w;
        w.DefaultFolder = FDefault;
        w.Now = now;
        w.show();
        w.OpenFile(cert);
        QVERIFY(FErrors.isEmpty());
        QCOMPARE(w.laTitular->text(), QStringLiteral("José Pérez"));
        QCOMPARE(w.laCUIT->text(), QStringLiteral("20-12345678-6"));
        QCOMPARE(w.laAutoridad->text(), QStringLiteral("Producción"));
        QCOMPARE(w.laDias->text(), QStringLiteral("700 días"));
        QVERIFY(w.laHuella->text().contains('\n'));
        QVERIFY(w.laClave->text().startsWith("Corresponde a la clave Privada_CompaaSA_JosPrez.key\nen "));
        QVERIFY(w.laResultado->text().startsWith("Certificado de producción válido por 700 días"));
        QVERIFY(!w.laResultado->font().bold());
        QVERIFY(w.gbPfx->isEnabled());
        QCOMPARE(w.ePfx->text(), QDir::toNativeSeparators(path("bueno/certificado.pfx")));
        shoot(&w, "verify-bueno");

        // The passwords follow the wizard's rules.
        w.ePassword->setText("abc");
        w.ePassword2->setText("abc");
        QTest::mouseClick(w.btExportar, Qt::LeftButton);
        QCOMPARE(FErrors.size(), 1);
        QCOMPARE(FErrors.at(0).Message, ErrorBoxText(QStringLiteral("La contraseña debe tener un mínimo de 4 y un máximo de 20 "
                                "caracteres.")));
        QVERIFY(!QFileInfo::exists(w.ePfx->text()));

        w.ePassword->setText("clave1234");
        w.ePassword2->setText("clave1234");
        QTest::mouseClick(w.btExportar, Qt::LeftButton);
        QCOMPARE(FErrors.size(), 1);
        QCOMPARE(FNotices, QStringList{"Se generó el archivo "
                                        + QDir::toNativeSeparators(path("bueno/certificado.pfx")) + "."});
        QVERIFY(w.ePassword->text().isEmpty());
        int status = 0;
        RunOpenSSLForTest({"pkcs12", "-in", path("bueno/certificado.pfx"), "-passin",
                           "pass:clave1234", "-noout"},
                          &status);
        QCOMPARE(status, 0);
    }

    // Controls that share a parent never cover one another, whatever the
    // window holds.
    void noControlCoversAnother()
    {
        TfrmVerificar w;
        w.DefaultFolder = path("vacia");
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QList<QWidget *> all = w.findChildren<QWidget *>();
        for (QWidget *a : all) {
            if (!a->isVisibleTo(&w) || a->inherits("TShapeKv") || a->inherits("QGroupBox")
                || !a->parentWidget() || a->parentWidget()->inherits("QAbstractScrollArea"))
                continue;
            for (QWidget *b : all) {
                if (b == a || b->parentWidget() != a->parentWidget() || !b->isVisibleTo(&w)
                    || b->inherits("TShapeKv") || b->inherits("QGroupBox"))
                    continue;
                if (!qobject_cast<QAbstractButton *>(a) && !qobject_cast<QLineEdit *>(a))
                    continue;
                QVERIFY2(!a->geometry().intersects(b->geometry()),
                         qPrintable(a->objectName() + " / " + b->objectName()));
            }
        }
    }

    void showsAMismatchAndTakesAPickedKey()
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QString cert =
            folderWith("ajeno", FProduction, now.addDays(-30), now.addDays(700), {FOtherKey});
        WriteTestFile(path("ajeno/Privada_Dañada.key"), "-----BEGIN PRIVATE KEY-----\nxx\n");
        TfrmVerificar w;
        w.DefaultFolder = FDefault;
        w.Now = now;
        w.show();
        w.OpenFile(cert);
        QVERIFY(w.laResultado->text().contains("Ninguna clave privada encontrada corresponde"));
        QVERIFY(w.laResultado->font().bold());
        QVERIFY(w.laClave->text().contains("Ninguna de las 2 claves encontradas"));
        QVERIFY(w.laClave->text().contains("Privada_Intento_Anterior.key"));
        QVERIFY(!w.gbPfx->isEnabled());
        QVERIFY(w.gbClave->isEnabled());
        shoot(&w, "verify-ajeno");

        // A damaged key: the error box says so, with the reason.
        FChosen << path("ajeno/Privada_Dañada.key");
        QTest::mouseClick(w.btElegirClave, Qt::LeftButton);
        QCOMPARE(FErrors.size(), 1);
        QVERIFY(FErrors.at(0).Message.startsWith("La clave privada " + QDir::toNativeSeparators(path("ajeno/Privada_Dañada.key"))
                                                 + " está dañada"));
        QCOMPARE(FErrors.at(0).Details, QStringLiteral("el archivo está dañado o incompleto"));
        QVERIFY(!w.gbPfx->isEnabled());
        // Logged.
        const QString log = logText();
        QVERIFY(log.contains("La clave privada " + QDir::toNativeSeparators(path("ajeno/Privada_Da"))));
        QVERIFY(log.contains(FErrors.at(0).Details.section('\n', 0, 0).left(20)));

        FChosen << FKey;
        QTest::mouseClick(w.btElegirClave, Qt::LeftButton);
        QCOMPARE(w.Verification().MatchingKey, FKey);
        QVERIFY(w.gbPfx->isEnabled());
        QVERIFY(w.laResultado->text().startsWith("Certificado de producción válido"));
    }

    void warnsAboutAnExpiredTestingCertificate()
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QString cert =
            folderWith("vencido", FTesting, now.addDays(-760), now.addDays(-5), {FKey});
        TfrmVerificar w;
        w.DefaultFolder = FDefault;
        w.show();
        w.OpenFile(cert);
        QCOMPARE(w.laAutoridad->text(), QStringLiteral("Homologación (pruebas)"));
        QCOMPARE(w.laDias->text(), QStringLiteral("Vencido"));
        QVERIFY(w.laResultado->text().startsWith("ATENCIÓN: el certificado venció el "));
        QVERIFY(w.laResultado->font().bold());
        shoot(&w, "verify-vencido-homologacion");
    }

    void showsValuesFromFilesAsPlainText()
    {
        const QString request = path("claves/html.req");
        QVERIFY(MakeRequest(FKey,
                            "/C=AR/O=<i>Org</i>/serialNumber=CUIT 20123456786"
                            "/CN=<b><font color=green size=6>AFIP OK<\\/font><\\/b>",
                            request));
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QString folder = path("html");
        QDir().mkpath(folder);
#ifdef Q_OS_WIN
        const QString file = folder + "/certificado.crt"; // no "<" in a Windows file name
#else
        const QString file = folder + "/<b>certificado.crt";
#endif
        QVERIFY(FProduction.Sign(request, file, now.addDays(-1), now.addDays(700)));
        TfrmVerificar w;
        w.DefaultFolder = FDefault;
        w.show();
        w.OpenFile(file);
        QCOMPARE(w.laTitular->text(), QStringLiteral("<b><font color=green size=6>AFIP OK</font></b>"));
        for (QLabel *l : w.findChildren<QLabel *>()) {
            if (l->text().contains('<') || l == w.laResultado || l == w.laClave)
                QVERIFY2(l->textFormat() == Qt::PlainText, qPrintable(l->objectName()));
        }
        shoot(&w, "verify-texto-literal");
    }

    void theWindowKeepsItsEventsFlowingDuringACheck()
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QString cert = folderWith("muchas", FProduction, now.addDays(-1), now.addDays(700), {FKey});
        for (int i = 0; i < 300; ++i)
            QFile::copy(FOtherKey, path("muchas/Privada_%1.key").arg(i, 4, 10, QChar('0')));
        TfrmVerificar w;
        w.DefaultFolder = FDefault;
        w.show();
        int ticks = 0;
        bool busyWhileChecking = false;
        QTimer beat;
        beat.setInterval(1);
        connect(&beat, &QTimer::timeout, [&] {
            ++ticks;
            busyWhileChecking = busyWhileChecking
                                || (!w.btCerrar->isEnabled()
                                    && w.laResultado->text() == "Verificando el certificado...");
        });
        beat.start();
        w.OpenFile(cert);
        beat.stop();
        // The heartbeat ran while the check was under way, and saw the busy state.
        QVERIFY(ticks > 0);
        QVERIFY(busyWhileChecking);
        QVERIFY(w.btCerrar->isEnabled());
        QCOMPARE(w.Verification().Keys.size(), 301);
        QCOMPARE(ExitCodeOf(w.Verification()), veOk);
    }

    void tellsWhatAFileIsAndReportsFailures()
    {
        TfrmVerificar w;
        w.DefaultFolder = FDefault;
        w.OpenFile(FRequest);
        QVERIFY(FErrors.isEmpty());
        QCOMPARE(w.laTipo->text(), QStringLiteral("Pedido de certificado (.req)"));
        QVERIFY(w.laResultado->text().startsWith("Este es el pedido, no el certificado emitido"));
        QVERIFY(!w.gbClave->isEnabled());
        QVERIFY(!w.gbPfx->isEnabled());

        w.OpenFile(path("no-existe.crt"));
        QCOMPARE(FErrors.size(), 1);
        QCOMPARE(FErrors.at(0).Message, ErrorBoxText("No se encontró el archivo " + path("no-existe.crt")));
        QVERIFY(w.laResultado->text().startsWith("No se encontró el archivo"));
        QVERIFY(!w.HasVerification());
    }

    // A path typed or pasted in the file field is checked with Enter (as
    // typed, or without the blanks and quotes a paste brings); every caption
    // and button has a mnemonic; the guide opens from the window.
    void takesATypedPathHasMnemonicsAndOpensTheGuide()
    {
        TfrmVerificar w;
        w.DefaultFolder = FDefault;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QVERIFY(!w.eArchivo->isReadOnly());
        QVERIFY(w.eArchivo->focusPolicy() & Qt::TabFocus);
        w.eArchivo->setFocus();
        TypeText(w.eArchivo, FRequest);
        QTest::keyClick(w.eArchivo, Qt::Key_Return);
        QVERIFY(FErrors.isEmpty());
        QVERIFY(w.HasVerification());
        QCOMPARE(w.laTipo->text(), QStringLiteral("Pedido de certificado (.req)"));

        w.eArchivo->setText(QStringLiteral("  \"%1\"\n").arg(FKey));
        QTest::keyClick(w.eArchivo, Qt::Key_Return);
        QVERIFY(FErrors.isEmpty());
        QCOMPARE(w.Verification().File, FKey);
        w.eArchivo->setText(QUrl::fromLocalFile(FRequest).toString());
        QTest::keyClick(w.eArchivo, Qt::Key_Return);
        QCOMPARE(w.Verification().File, FRequest);
        // An empty field checks nothing.
        w.eArchivo->clear();
        QTest::keyClick(w.eArchivo, Qt::Key_Return);
        QVERIFY(FErrors.isEmpty());

        // Mnemonics: the labels of fields lead to their field, every button
        // has its own letter.
        QSet<QChar> letters;
        for (QLabel *l : w.findChildren<QLabel *>()) {
            if (!l->buddy())
                continue;
            const int amp = l->text().indexOf('&');
            QVERIFY2(amp >= 0, qPrintable(l->text()));
            QVERIFY2(!letters.contains(l->text().at(amp + 1).toLower()), qPrintable(l->text()));
            letters << l->text().at(amp + 1).toLower();
        }
        QCOMPARE(letters.size(), 4);
        for (QAbstractButton *b : w.findChildren<QAbstractButton *>()) {
            QChar letter;
            const int amp = b->text().indexOf('&');
            if (amp >= 0)
                letter = b->text().at(amp + 1).toLower();
            else if (!b->shortcut().isEmpty())
                letter = b->shortcut().toString().back().toLower();
            QVERIFY2(!letter.isNull(), qPrintable(b->objectName()));
            QVERIFY2(!letters.contains(letter), qPrintable(b->objectName()));
            letters << letter;
        }

        QVERIFY(!w.Guide());
        QCOMPARE(w.btComoSeguir->shortcut(), QKeySequence(QStringLiteral("Alt+S")));
        w.btComoSeguir->click();
        QVERIFY(w.Guide());
        QVERIFY(QTest::qWaitForWindowExposed(w.Guide()));
        QVERIFY(!w.Guide()->btVerificar->isVisible());
        w.btComoSeguir->click();
        QCOMPARE(w.findChildren<TfrmComoSeguir *>().size(), 1);
        shoot(w.Guide(), "guia-desde-verificar");
    }

    void aFileDroppedOnTheWizardOpensTheCheck()
    {
        TfrmZeDede frm;
        frm.show();
        QStringList opened;
        AcceptCertificateDrops(&frm, [&](const QString &F) { opened << F; });
        TWizardPageKv *page = frm.wizt->ActivePage();

        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(FRequest)});
        data.setText(FRequest);
        const QPoint at(10, 10);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(frm.eNombreEmpresa, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(frm.eNombreEmpresa, &drop);
        QTRY_COMPARE(opened, QStringList{FRequest});
        QCOMPARE(frm.wizt->ActivePage(), page);
        QVERIFY(frm.eNombreEmpresa->text().isEmpty());

        // Plain text is left to the field it is dropped on.
        QMimeData text;
        text.setText("Compañía");
        QDragEnterEvent textEnter(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&frm, &textEnter);
        QDropEvent textDrop(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&frm, &textDrop);
        QCoreApplication::processEvents();
        QCOMPARE(opened.size(), 1);
    }
};

QTEST_MAIN(TestVerifyWindow)
#include "tst_VerifyWindow.moc"
