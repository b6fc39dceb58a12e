/*
 * Checks that errors thrown from window handlers, key-event overrides, timers and guarded slots
 * end in the program's error box while the program keeps running, and how errorText words database
 * errors. FailingWindow provides one handler connected without a wrapper and one connected through
 * connectClick; each test makes a MessageRecorder before acting and then reads its count and last
 * message. One test opens a temporary database so the engine's own error texts can be checked
 * against the Portuguese leads.
 */
#include "QtPrinters.h"
#include "TestSupport.h"
#include "platform/db/Database.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace ui;

namespace {

// A small window whose handlers fail the way real ones do.
class FailingWindow : public QWidget {
public:
    FailingWindow()
    {
        auto* layout = new QVBoxLayout(this);
        txtNome = new QLineEdit(this);
        btnPlain = new QPushButton("plain", this);
        btnGuarded = new QPushButton("guarded", this);
        layout->addWidget(txtNome);
        layout->addWidget(btnPlain);
        layout->addWidget(btnGuarded);
        // Connected without the wrapper: the application's safety net.
        connect(btnPlain, &QPushButton::clicked, this, [this] {
            ++calls;
            // The text is changed before the throw so the test can check that work done before a
            // failure is kept.
            txtNome->setText("alterado antes do erro");
            throw std::runtime_error("falha no manipulador");
        });
        connectClick(btnGuarded, this, &FailingWindow::btnGuardedClick);
    }

    void btnGuardedClick()
    {
        ++calls;
        // An in-use error whose server text has two lines, so the test can check that the text is
        // kept under the Portuguese lead.
        throw db::Error(db::ErrorKind::InUse, "lock conflict on no wait transaction\ndeadlock");
    }

    QLineEdit* txtNome;
    QPushButton* btnPlain;
    QPushButton* btnGuarded;
    int calls = 0;
    // Off by default, so only the test that sets it sees F2 throw.
    bool throwOnKey = false;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // Only F2 throws, and only when enabled. Every other key goes on to the base class.
        if (throwOnKey && e->key() == Qt::Key_F2)
            throw std::logic_error("erro na tecla F2");
        QWidget::keyPressEvent(e);
    }
};

} // namespace

TEST(ErrorBox, TheTestsRunUnderTheProgramsApplicationObject)
{
    ASSERT_NE(qobject_cast<ui::Application*>(qApp), nullptr);
}

TEST(ErrorBox, AnUncaughtErrorInAClickEndsInTheErrorBoxAndTheWindowGoesOn)
{
    MessageRecorder rec;
    FailingWindow w;
    w.show();
    // Three failing calls are made in all: this click, a second click and the Space key. Each one
    // must give one message and add one to calls.
    QTest::mouseClick(w.btnPlain, Qt::LeftButton);
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().family, MessageFamily::ErrorBox);
    EXPECT_EQ(rec.last().caption, "Erro");
    EXPECT_EQ(rec.last().icon, MessageIcon::Error);
    EXPECT_EQ(rec.last().buttons, QList<MessageButton>{MessageButton::Ok});
    EXPECT_EQ(rec.last().text, "falha no manipulador");
    // The window keeps its state (what the handler did before failing stays)
    // and keeps working.
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.txtNome->text(), "alterado antes do erro");
    // The interrupted click must not leave the button stuck down.
    EXPECT_FALSE(w.btnPlain->isDown());
    QTest::mouseClick(w.btnPlain, Qt::LeftButton);
    QTest::keyClick(w.btnPlain, Qt::Key_Space);
    EXPECT_EQ(w.calls, 3);
    EXPECT_EQ(rec.count(), 3);
}

TEST(ErrorBox, GuardedHandlersShowTheServersOwnText)
{
    MessageRecorder rec;
    FailingWindow w;
    w.show();
    QTest::mouseClick(w.btnGuarded, Qt::LeftButton);
    // Also when the click does not come from an event at all.
    w.btnGuarded->click();
    ASSERT_EQ(rec.count(), 2);
    EXPECT_EQ(rec.last().caption, "Erro");
    // A row in use leads with what it means to the clinician, the server's text below.
    EXPECT_EQ(rec.last().text, QString::fromUtf8("Este registro está sendo alterado em outra estação de trabalho. "
                                                 "Tente novamente em instantes.\n\n"
                                                 "lock conflict on no wait transaction\ndeadlock"));
    EXPECT_EQ(w.calls, 2);
}

// Only InUse gets the Portuguese lead, joined to the server's text by a blank line. An empty
// server text leaves the lead alone. Other kinds, and a std::runtime_error even with the word
// "deadlock", pass their text through unchanged.
TEST(ErrorBox, OnlyARowInUseGetsThePortugueseLead)
{
    struct Case {
        const char* what;
        db::Error error;
        const char* text;
    };
    const Case cases[] = {
        {"in use", db::Error(db::ErrorKind::InUse, "deadlock\nupdate conflicts with concurrent update"),
         "Este registro está sendo alterado em outra estação de trabalho. Tente novamente em instantes.\n\n"
         "deadlock\nupdate conflicts with concurrent update"},
        {"in use without text", db::Error(db::ErrorKind::InUse, ""),
         "Este registro está sendo alterado em outra estação de trabalho. Tente novamente em instantes."},
        {"duplicate key", db::Error(db::ErrorKind::DuplicateKey, "violation of PRIMARY or UNIQUE KEY constraint"),
         "violation of PRIMARY or UNIQUE KEY constraint"},
        {"connection", db::Error(db::ErrorKind::Connection, "Unable to complete network request to host"),
         "Unable to complete network request to host"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorText(c.error), QString::fromUtf8(c.text)) << c.what;
    EXPECT_EQ(errorText(std::runtime_error("deadlock")), "deadlock");
}

// Errors whose cause the program knows lead with what it means and what to
// do, in Portuguese; the engine's own text follows. The text errors come from
// a real file of the delivered schema.
TEST(ErrorBox, KnownCausesLeadWithAPortugueseMessage)
{
    testsupport::TempDatabase file;
    std::unique_ptr<db::Database> banco = file.connect();
    db::Transaction tr(*banco);
    // Inserts code 900 and rolls back whether the insert fails or not, so the next call can use
    // the same code. An empty result means the insert did not fail.
    auto erroDe = [&](const QString& nome) -> QString {
        try {
            db::Query::execute(tr, QStringLiteral("INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__) VALUES (900, :NOME)"),
                               {{QStringLiteral("NOME"), nome}});
        } catch (const db::Error& e) {
            tr.rollback();
            return errorText(e);
        }
        tr.rollback();
        return QString();
    };
    // A name starting with a letter outside Windows-1252 makes the engine fail to transliterate.
    const QString transliteracao = erroDe(QString::fromUtf8("ŁUKASZ"));
    EXPECT_TRUE(transliteracao.startsWith(QString::fromUtf8(
        "Impossível gravar: um texto contém um caractere que o banco de dados não aceita (fora do conjunto de "
        "caracteres Windows-1252). Corrija o texto e tente novamente.\n\n")))
        << transliteracao.toStdString();
    EXPECT_TRUE(transliteracao.contains("transliterate")) << "the engine's text follows";
    // A 300-character name is longer than the column, which gives the engine's truncation error.
    const QString longo = erroDe(QString(300, QLatin1Char('A')));
    EXPECT_TRUE(longo.startsWith(QString::fromUtf8("Impossível gravar: um texto é mais longo do que o banco de dados "
                                                   "aceita. Encurte o texto e tente novamente.\n\n")))
        << longo.toStdString();
    EXPECT_TRUE(longo.contains("string right truncation")) << longo.toStdString();

    db::Database semArquivo;
    try {
        // A Database that was never opened is given an empty connection string, and the open must
        // throw.
        semArquivo.open(QString());
        ADD_FAILURE() << "an empty connection string opened";
    } catch (const db::Error& e) {
        EXPECT_EQ(errorText(e), QString::fromUtf8("O caminho do banco de dados (\"CaminhoBD\") não foi informado. "
                                                  "Informe-o e abra o programa novamente.\n\n"
                                                  "No database file was given."));
    }

    // A query on a connection that never opened (the panel started without one).
    try {
        // Starting a transaction on a connection that never opened must throw the "not connected"
        // error.
        db::Transaction semConexao(semArquivo);
        semConexao.start();
        ADD_FAILURE() << "a transaction started without a connection";
    } catch (const db::Error& e) {
        EXPECT_EQ(errorText(e), QString::fromUtf8("O programa não está conectado ao banco de dados: a conexão não "
                                                  "pôde ser aberta. Confira a \"Localização do Banco de Dados:\" "
                                                  "nas configurações (\"CaminhoBD\") e abra o programa novamente."
                                                  "\n\nThe database is not connected."));
    }

    // The server's words for a write to a full disk.
    const db::Error cheio(db::ErrorKind::Connection,
                          "I/O error during \"write\" operation for file \"/dados/DADOS.FDB\"\n"
                          "-Error while trying to write to file\n-No space left on device");
    // The full-disk lead comes both from a Connection error carrying the server's I/O text and
    // from any exception whose text mentions "No space left on device". Only the start of the text
    // is checked.
    EXPECT_TRUE(errorText(cheio).startsWith(QString::fromUtf8(
        "Impossível gravar: o disco está cheio. Libere espaço no disco e tente novamente.\n\nI/O error")));
    EXPECT_TRUE(errorText(std::runtime_error("write failed: No space left on device"))
                    .startsWith(QString::fromUtf8("Impossível gravar: o disco está cheio.")));
}

TEST(ErrorBox, ErrorsInEventHandlersAndTimers)
{
    MessageRecorder rec;
    FailingWindow w;
    w.throwOnKey = true;
    w.show();
    QTest::keyClick(&w, Qt::Key_F2);
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().text, "erro na tecla F2");

    bool fired = false;
    QTimer::singleShot(0, qApp, [&] {
        fired = true;
        throw std::runtime_error("erro no temporizador");
    });
    // Waiting runs the event loop so the zero-delay timer fires and its exception reaches the
    // error box.
    QTest::qWait(20);
    EXPECT_TRUE(fired);
    ASSERT_EQ(rec.count(), 2);
    EXPECT_EQ(rec.last().text, "erro no temporizador");
}

TEST(ErrorBox, GuardedPassesOnTheArgumentsTheHandlerTakes)
{
    MessageRecorder rec;
    QLineEdit edit;
    QString seen;
    int plainCalls = 0;
    QObject::connect(&edit, &QLineEdit::textChanged, &edit, guarded([&](const QString& t) {
        seen = t;
        if (t == "x")
            throw std::runtime_error("texto inválido");
    }));
    // Two guarded handlers are on the same signal, one taking the text and one taking nothing.
    // After two setText calls the second has run twice, even though the first threw on "x".
    QObject::connect(&edit, &QLineEdit::textChanged, &edit, guarded([&] { ++plainCalls; }));
    edit.setText("ab");
    EXPECT_EQ(seen, "ab");
    edit.setText("x"); // not from an event: only the wrapper stands between the error and the program
    EXPECT_EQ(seen, "x");
    EXPECT_EQ(plainCalls, 2);
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().text, "texto inválido");

    EXPECT_TRUE(runGuarded([] {}));
    // runGuarded reports success as true and any throw as false. A thrown value that is not a
    // standard exception, such as the int 42, is shown as "Erro desconhecido.".
    EXPECT_FALSE(runGuarded([] { throw 42; }));
    EXPECT_EQ(rec.last().text, "Erro desconhecido.");
}

namespace {
struct Receiver : QObject {
    QString last;
    int count = 0;
    // Throws on "y" only, after recording the text.
    void withText(const QString& t) { last = t; if (t == "y") throw std::runtime_error("membro falhou"); }
    void withNothing() { ++count; }
};
} // namespace

TEST(ErrorBox, GuardedMemberHandlersWithAndWithoutArguments)
{
    MessageRecorder rec;
    QLineEdit edit;
    Receiver r;
    QObject::connect(&edit, &QLineEdit::textChanged, &r, guarded(&r, &Receiver::withText));
    QObject::connect(&edit, &QLineEdit::textChanged, &r, guarded(&r, &Receiver::withNothing));
    edit.setText("y");
    EXPECT_EQ(r.last, "y");
    // The throwing member handler does not keep the one with no arguments from running.
    EXPECT_EQ(r.count, 1);
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().text, "membro falhou");
}

TEST(ErrorBox, TheHourglassIsRestoredOnEveryWayOut)
{
    MessageRecorder rec;
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    runGuarded([] {
        WaitCursor wait;
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            // An inner WaitCursor ends here, but the outer one must still hold the override
            // cursor.
            WaitCursor nested;
        }
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
        throw std::runtime_error("falhou durante a espera");
    });
    // Once the exception has unwound through runGuarded, no override cursor is left.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(rec.last().text, "falhou durante a espera");
}

TEST(Application, PortugueseFormatsAndQtsOwnTexts)
{
    // The locale and Qt's own dialog texts must be Brazilian Portuguese.
    EXPECT_EQ(QLocale().name(), "pt_BR");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancelar");
}
