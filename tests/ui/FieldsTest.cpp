/*
 * Checks the behaviour of the program's input fields: case-turning text fields, whole-number and
 * decimal number fields, masked phone, postcode and date fields, and pick lists. It also checks
 * the window-wide checks that refuse values before they are stored, naming the field. Typed input
 * is simulated with key events, either through QTest or the local type helper for non-ASCII
 * letters, and the program's own setters are used for stored values. Refusals are read from a
 * MessageRecorder created just before the action being judged, and processEvents is called where a
 * field reports a refused character only after it has finished with the key.
 */
#include "QtPrinters.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QClipboard>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <limits>

using namespace ui;

namespace {

// Types text one character at a time as key events (QTest::keyClicks cannot
// send letters outside ASCII).
void type(QWidget* w, const QString& text)
{
    // Each QChar is sent as a press and a release with key code 0 and the character as the event
    // text. A character outside the Basic Multilingual Plane is therefore sent as two events.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

} // namespace

TEST(Fields, CaseFieldsTurnTypedAndPastedTextAtOnce)
{
    UpperLineEdit upper;
    type(&upper, QString::fromUtf8("joão da conceição ß"));
    // ß stays ß, so the text keeps its length instead of growing.
    EXPECT_EQ(upper.text(), QString::fromUtf8("JOÃO DA CONCEIÇÃO ß")); // length kept
    upper.clear();
    upper.insert(QString::fromUtf8("ágata"));
    EXPECT_EQ(upper.text(), QString::fromUtf8("ÁGATA"));
    upper.setMaxLength(5);
    // Text the program sets is cut at the maximum length and also turned to upper case.
    upper.setText("abcdefgh");
    EXPECT_EQ(upper.text(), "ABCDE");

    LowerLineEdit lower;
    type(&lower, QString::fromUtf8("Ana.SILVA@Exemplo.COM.BR É"));
    EXPECT_EQ(lower.text(), QString::fromUtf8("ana.silva@exemplo.com.br é"));

    UpperMemo memo;
    type(&memo, QString::fromUtf8("observação"));
    memo.insertPlainText("x"); // the program's own text is kept as given
    EXPECT_EQ(memo.toPlainText(), QString::fromUtf8("OBSERVAÇÃOx"));
}

TEST(Fields, IntegerFieldDigitsOnlyAndZeroShowsEmpty)
{
    IntegerEdit e;
    e.setValue(0);
    EXPECT_EQ(e.text(), "");
    EXPECT_EQ(e.value(), 0);
    e.setValue(12);
    EXPECT_EQ(e.text(), "12");
    e.clear();
    QTest::keyClicks(&e, "1a2-34");
    // Letters and the minus sign are dropped; only digits are taken.
    EXPECT_EQ(e.text(), "1234");
    EXPECT_EQ(e.value(), 1234);
    e.setText("");
    QTest::keyClicks(&e, "99999999999"); // beyond a 32-bit code
    // Eleven nines are cut at nine digits, which stays below the 32-bit limit.
    EXPECT_EQ(e.text(), "999999999");
}

TEST(Fields, NumberFieldShowsItsFormatAndTypesWithTheComma)
{
    QWidget window;
    auto* n = new NumberEdit(&window);
    auto* other = new QLineEdit(&window);
    n->move(0, 0);
    other->move(0, 40);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The other field takes the focus so the number field starts unfocused and shows its display
    // format.
    other->setFocus();

    n->setValue(1234.5);
    EXPECT_EQ(n->text(), "1.234,50");
    n->setValue(0);
    // Zero is shown as an empty text.
    EXPECT_EQ(n->text(), "");
    n->setValue(-7.256);
    n->setDisplayFormat(",0.00;-,0.00");
    // The display rounds -7.256 to two places while value() keeps the full number.
    EXPECT_EQ(n->text(), "-7,26");
    EXPECT_DOUBLE_EQ(n->value(), -7.256);

    // Typing: the plain number while focused, the format after.
    n->setValue(1234.5);
    n->setFocus();
    EXPECT_EQ(n->text(), "1234,50");
    n->selectAll();
    QSignalSpy changed(n, &QLineEdit::textChanged);
    QTest::keyClicks(n, "72.456"); // the keypad's point is the comma; a third decimal is refused
    EXPECT_EQ(n->text(), "72,45");
    EXPECT_DOUBLE_EQ(n->value(), 72.45);
    EXPECT_GT(changed.count(), 0);
    other->setFocus();
    // Below 1000 the format has no thousands separator, so the text looks the same after leaving
    // the field.
    EXPECT_EQ(n->text(), "72,45");
    EXPECT_DOUBLE_EQ(n->value(), 72.45);
    n->setValue(98765.4);
    EXPECT_EQ(n->text(), "98.765,40");

    NumberEdit whole;
    whole.setDecimals(0);
    whole.setDisplayFormat("0");
    whole.setValue(1850.6);
    // With no decimals and the format "0", 1850.6 is shown rounded to 1851.
    EXPECT_EQ(whole.text(), "1851");
}

TEST(Fields, MaskedFieldsStoreTheirLiteralsAndBlanks)
{
    MaskEdit fone(MaskEdit::MascaraFone);
    MaskEdit cep(MaskEdit::MascaraCep);
    EXPECT_EQ(fone.qtInputMask(), "(00) 9999-9999;_");
    EXPECT_EQ(cep.qtInputMask(), "99.999-999;_");

    // Empty fields keep their literals.
    EXPECT_EQ(fone.storedText(), "(  )     -    ");
    EXPECT_EQ(cep.storedText(), "  .   -   ");
    EXPECT_EQ(fone.blankText(), "(  )     -    ");
    EXPECT_TRUE(fone.isBlank());
    EXPECT_FALSE(fone.isComplete());

    fone.setCursorPosition(0);
    QTest::keyClicks(&fone, "1112345678");
    EXPECT_EQ(fone.storedText(), "(11) 1234-5678");
    EXPECT_TRUE(fone.isComplete());
    cep.setCursorPosition(0);
    QTest::keyClicks(&cep, "12345678");
    EXPECT_EQ(cep.storedText(), "12.345-678");

    // Stored texts come back exactly, blanks in place.
    const char* phones[] = {"(11) 1234-5678", "(  ) 1234-5678", "(  )     -    ", "(1 ) 12 4-5678"};
    for (const char* t : phones) {
        fone.setStoredText(t);
        EXPECT_EQ(fone.storedText(), t);
    }
    fone.setStoredText("");
    EXPECT_EQ(fone.storedText(), "(  )     -    ");
    fone.setStoredText("(ab) 12x4-5678");
    // Characters that are not digits in digit positions become blanks.
    EXPECT_EQ(fone.storedText(), "(  ) 12 4-5678");
    cep.setReadOnly(true);
    // setStoredText still works on a read-only field.
    cep.setStoredText("  .   -   ");
    EXPECT_EQ(cep.storedText(), "  .   -   ");
    cep.setStoredText("01.310-100");
    EXPECT_EQ(cep.storedText(), "01.310-100");
    EXPECT_TRUE(cep.isReadOnly());

    QSignalSpy changed(&cep, &QLineEdit::textChanged);
    cep.setStoredText("99.999-999");
    // Each setStoredText call emits textChanged exactly once.
    EXPECT_EQ(changed.count(), 1);
}

TEST(Fields, DateFieldMayBeEmpty)
{
    DateEdit d;
    EXPECT_TRUE(d.isEmpty());
    EXPECT_FALSE(d.date().isValid());
    EXPECT_EQ(d.storedText(), "  /  /    ");
    d.setDate(QDate(2024, 2, 29));
    EXPECT_EQ(d.storedText(), "29/02/2024");
    EXPECT_EQ(d.date(), QDate(2024, 2, 29));
    d.setDate(QDate());
    EXPECT_TRUE(d.isEmpty());
    d.setCursorPosition(0);
    QTest::keyClicks(&d, "31022023");
    // The impossible date 31/02/2023 is stored as typed, but date() reports it as invalid.
    EXPECT_EQ(d.storedText(), "31/02/2023");
    EXPECT_FALSE(d.date().isValid()); // an impossible date is no date
    // A text with a partial year gives no valid date.
    d.setStoredText("15/06/2");
    EXPECT_FALSE(d.date().isValid());
}

TEST(Fields, PickListShowsAStoredValueNotInTheList)
{
    PickList uf;
    uf.setItems({"AC", "AL", "SP", ""});
    EXPECT_EQ(uf.storedText(), "");
    uf.setStoredText("SP");
    EXPECT_EQ(uf.storedText(), "SP");
    EXPECT_FALSE(uf.showsValueNotInList());
    uf.setStoredText("");
    EXPECT_EQ(uf.currentIndex(), 3); // the empty entry

    // A value missing from the items is shown while items() stays the same four entries.
    uf.setStoredText("GB"); // an old state code
    EXPECT_EQ(uf.storedText(), "GB");
    EXPECT_TRUE(uf.showsValueNotInList());
    EXPECT_EQ(uf.items(), QStringList({"AC", "AL", "SP", ""}));
    uf.setStoredText("AC");
    EXPECT_EQ(uf.count(), 4); // the old value went with the record
    EXPECT_FALSE(uf.isEditable());

    PickList sexo;
    sexo.setItems({"MASCULINO", "FEMININO"});
    sexo.setStoredText("");
    // With no empty entry in the list, an empty stored text leaves nothing chosen, at index -1.
    EXPECT_EQ(sexo.currentIndex(), -1);
    EXPECT_TRUE(sexo.isBlank());

    // Read-only: the keys do not change the choice.
    sexo.setStoredText("MASCULINO");
    setEditable(&sexo, false);
    // While read-only, Down leaves the choice alone. Once editable again, Down moves to the next
    // entry.
    QTest::keyClick(&sexo, Qt::Key_Down);
    EXPECT_EQ(sexo.storedText(), "MASCULINO");
    setEditable(&sexo, true);
    QTest::keyClick(&sexo, Qt::Key_Down);
    EXPECT_EQ(sexo.storedText(), "FEMININO");
}

TEST(Fields, EditableAndReadOnlyColours)
{
    EXPECT_EQ(corInaAtiva(), QColor(240, 251, 255));
    EXPECT_TRUE(corAtiva1().isValid());
    EXPECT_TRUE(corAtiva2().isValid());
    UpperLineEdit e;
    Memo m;
    PickList p;
    // Line edits, memos and pick lists all follow the same read-only colour and the same editable
    // colour.
    for (QWidget* w : std::initializer_list<QWidget*>{&e, &m, &p}) {
        setEditable(w, false);
        EXPECT_TRUE(isReadOnly(w));
        EXPECT_EQ(fieldColor(w), QColor(240, 251, 255));
        setEditable(w, true);
        EXPECT_FALSE(isReadOnly(w));
        EXPECT_EQ(fieldColor(w), corAtiva1());
    }
    // An explicit colour replaces the editable default.
    setFieldColor(&e, corAtiva2());
    EXPECT_EQ(fieldColor(&e), corAtiva2());
}

namespace {

// A window with a number field to type into (typing goes by the focused
// field's rules) and a second field to leave it for.
struct NumberWindow {
    QWidget window;
    QTabWidget* tabs;
    NumberEdit* field;
    QLineEdit* other;

    NumberWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        tabs = new QTabWidget(&window);
        auto* first = new QWidget;
        other = new QLineEdit(first);
        tabs->addTab(first, "Um");
        auto* second = new QWidget;
        field = new NumberEdit(second);
        tabs->addTab(second, "Dois");
        layout->addWidget(tabs);
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Types into the field as the user does: focus, clear, keys, leave.
    void typeIn(const QString& text)
    {
        tabs->setCurrentIndex(1);
        field->setFocus();
        field->clear();
        QTest::keyClicks(field, text);
        tabs->setCurrentIndex(0);
        other->setFocus();
    }
};

} // namespace

TEST(Fields, NumberFieldsRefuseWhatTheirColumnCannotHold)
{
    enum Kind { Measurement, Money };
    struct Case {
        const char* name;
        Kind kind;
        QString typed;
        QString shown;       // the field's text after leaving it
        double value;        // what the window would store (when not refused)
        const char* refusal; // the message, empty when the value may be stored
    };
    const QString twenty = "12345678901234567890";
    const QString huge = "1" + QString(30, '0');
    const QString tooManyDigits = QString(400, '9'); // more than a double holds
    const Case cases[] = {
        {"weight as typed", Measurement, "70,5", "70,50", 70.5, ""},
        {"weight: no minus sign", Measurement, "-5", "5,00", 5, ""},
        {"weight: no exponent", Measurement, "1e30", "130,00", 130, ""},
        {"weight at its maximum", Measurement, "999999,99", "999.999,99", 999999.99, ""},
        {"weight 1 and 30 zeros", Measurement, huge, "", 0,
         "Impossível Continuar. O valor de \"Peso\" deve estar entre 0 e 999.999,99."},
        {"weight of 20 digits", Measurement, twenty, "", 0,
         "Impossível Continuar. O valor de \"Peso\" deve estar entre 0 e 999.999,99."},
        {"weight beyond a double", Measurement, tooManyDigits, "", 0,
         "Impossível Continuar. O valor de \"Peso\" não é um número válido."},
        {"money as typed", Money, "70,5", "70,50", 70.5, ""},
        {"money may be negative", Money, "-5", "-5,00", -5, ""},
        {"money at its column's maximum", Money, "9999999999999,99", "9.999.999.999.999,99", 9999999999999.99, ""},
        {"money of 20 digits", Money, twenty, "", 0,
         "Impossível Continuar. O valor de \"Valor\" deve estar entre -9.999.999.999.999,99 e "
         "9.999.999.999.999,99."},
    };
    for (const Case& c : cases) {
        NumberWindow w;
        if (c.kind == Measurement)
            declareMeasurement(w.field, "Peso");
        else
            declareMoney(w.field, "Valor");
        w.field->setDisplayFormat(",0.00;-,0.00");
        // Each case builds a fresh window, and the recorder is made after typing, so only the
        // message from the check is counted.
        w.typeIn(c.typed);
        MessageRecorder rec;
        const bool valid = numberFieldsValid(&w.window);
        if (QString::fromUtf8(c.refusal).isEmpty()) {
            EXPECT_TRUE(valid) << c.name;
            EXPECT_TRUE(rec.isEmpty()) << c.name;
            EXPECT_EQ(w.field->text(), c.shown) << c.name;
            EXPECT_DOUBLE_EQ(w.field->value(), c.value) << c.name;
            continue;
        }
        EXPECT_FALSE(valid) << c.name;
        ASSERT_EQ(rec.count(), 1) << c.name;
        EXPECT_EQ(rec.last().caption, "Informação") << c.name;
        EXPECT_EQ(rec.last().text, QString::fromUtf8(c.refusal)) << c.name;
        // The user is taken to the field, on its tab.
        EXPECT_EQ(w.tabs->currentIndex(), 1) << c.name;
        EXPECT_EQ(QApplication::focusWidget(), w.field) << c.name;
    }
}

// A whole-number field keeps a typed comma and what follows, and the check
// before storing refuses it naming the field: dropping the comma joined
// "62,5" into 625 kg. A never-negative amount keeps its typed minus sign the
// same way: dropping it made "-50,00" a payment of 50,00.
TEST(Fields, WholeNumbersAndAmountsRefuseWhatWasTypedInsteadOfChangingIt)
{
    enum Kind { Whole, NoDecimals, Amount };
    struct Case {
        const char* name;
        Kind kind;
        QString typed;
        double value;        // what the field hands on when it may be stored
        const char* refusal; // empty: stored
    };
    const Case cases[] = {
        {"whole as typed", Whole, "62", 62, ""},
        {"whole with a comma", Whole, "62,5", 0, "Impossível Continuar. O valor de \"Peso Prog.\" deve ser um número inteiro."},
        {"whole with the keypad's point", Whole, "62.5", 0,
         "Impossível Continuar. O valor de \"Peso Prog.\" deve ser um número inteiro."},
        {"whole beyond its range", Whole, "999999999", 0,
         "Impossível Continuar. O valor de \"Peso Prog.\" deve estar entre 0 e 999.999."},
        {"no decimals as typed", NoDecimals, "35", 35, ""},
        {"no decimals with a comma", NoDecimals, "35,5", 0,
         "Impossível Continuar. O valor de \"Idade\" deve ser um número inteiro."},
        {"amount as typed", Amount, "50,00", 50, ""},
        {"negative amount", Amount, "-50,00", 0,
         "Impossível Continuar. O valor de \"Valor Pago\" deve estar entre 0 e 9.999.999.999.999,99."},
        {"amount beyond its column", Amount, "10000000000000000", 0,
         "Impossível Continuar. O valor de \"Valor Pago\" deve estar entre 0 e 9.999.999.999.999,99."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* other = new QLineEdit(&window);
        layout->addWidget(other);
        QLineEdit* field = nullptr;
        if (c.kind == Whole) {
            auto* e = new IntegerEdit(&window);
            declareWhole(e, "Peso Prog.", 0, 999999);
            field = e;
        } else {
            auto* e = new NumberEdit(&window);
            if (c.kind == NoDecimals) {
                e->setDecimals(0);
                e->setDisplayFormat("0");
                declareMeasurement(e, "Idade");
            } else {
                declareAmount(e, "Valor Pago");
            }
            field = e;
        }
        layout->addWidget(field);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        QTest::keyClicks(field, c.typed);
        other->setFocus();
        // In every case a typed minus sign is still in the text after the field loses focus.
        EXPECT_EQ(field->text().startsWith('-'), c.typed.startsWith('-')) << "the sign is never dropped";
        MessageRecorder rec;
        const bool valid = numberFieldsValid(&window);
        if (QString::fromUtf8(c.refusal).isEmpty()) {
            EXPECT_TRUE(valid);
            EXPECT_TRUE(rec.isEmpty());
            const double v = c.kind == Whole ? static_cast<IntegerEdit*>(field)->value()
                                             : static_cast<NumberEdit*>(field)->value();
            EXPECT_DOUBLE_EQ(v, c.value);
            continue;
        }
        EXPECT_FALSE(valid) << field->text().toStdString();
        ASSERT_EQ(rec.count(), 1);
        EXPECT_EQ(rec.last().text, QString::fromUtf8(c.refusal));
        EXPECT_EQ(QApplication::focusWidget(), field);
        // The refused text is compared with what was typed in every case except the too-large
        // amount without a sign.
        if (c.kind != Amount || c.typed.startsWith('-')) {
            EXPECT_EQ(field->text(), c.typed) << "shown as typed, to be corrected";
        }
    }
}

// A character the file's character set cannot hold is refused as it is
// typed or pasted, naming the field and the character; the rest of that
// input is taken. Line breaks pasted into a one-line field go; a memo stops
// at the length of its column.
TEST(Fields, TextFieldsTakeOnlyWhatTheFileCanHold)
{
    // Builds the expected refusal for the field named "Nome" and the given character.
    auto recusaNome = [](const char* caractere) {
        return QString::fromUtf8("Impossível Continuar. O caractere \"%1\" do campo \"Nome\" não pode ser gravado no "
                                 "banco de dados (ele guarda apenas os caracteres do conjunto Windows-1252).")
            .arg(QString::fromUtf8(caractere));
    };
    {
        UpperLineEdit nome;
        nome.setObjectName("txtNome");
        MessageRecorder rec;
        // With "txtNome" as the object name, the message is expected to name the field "Nome".
        type(&nome, QString::fromUtf8("łukasz"));
        QCoreApplication::processEvents(); // told once the field is done with the key
        EXPECT_EQ(nome.text(), "UKASZ");
        EXPECT_EQ(rec.texts(), QStringList{recusaNome("ł")});
        nome.clear();
        // From "Łódź", Ł and ź are dropped and ó and d are kept, giving "ÓD". Only one message is
        // added, and it names Ł, the first refused character.
        nome.insert(QString::fromUtf8("Łódź"));
        QCoreApplication::processEvents();
        EXPECT_EQ(nome.text(), QString::fromUtf8("ÓD")) << "a paste keeps what the file can hold";
        EXPECT_EQ(rec.count(), 2);
        EXPECT_EQ(rec.last().text, recusaNome("Ł"));
        nome.clear();
        nome.insert(QString::fromUtf8("€ µ ÿ œ")); // all of them Windows-1252
        QCoreApplication::processEvents();
        EXPECT_EQ(nome.text(), QString::fromUtf8("€ µ Ÿ Œ")) << "µ keeps its case: its capital is not Windows-1252";
        EXPECT_EQ(rec.count(), 2);
    }
    {
        UpperLineEdit nome;
        nome.setAccessibleName("Nome");
        MessageRecorder rec;
        // Text set by the program is neither filtered nor reported.
        nome.setText(QString::fromUtf8("Ł"));
        QCoreApplication::processEvents();
        EXPECT_EQ(nome.text(), QString::fromUtf8("Ł")) << "a text the program sets is kept, and not told";
        EXPECT_TRUE(rec.isEmpty());
        nome.clear();
        // "\r\n" becomes one space and the trailing line break is removed.
        nome.insert("maria\r\nda silva\n");
        QCoreApplication::processEvents();
        EXPECT_EQ(nome.text(), "MARIA DA SILVA");
        nome.clear();
        nome.insert("ana\n\nsouza");
        EXPECT_EQ(nome.text(), "ANA SOUZA");
        type(&nome, QString::fromUtf8("☺"));
        QCoreApplication::processEvents();
        EXPECT_EQ(nome.text(), "ANA SOUZA");
        ASSERT_EQ(rec.count(), 1);
        EXPECT_TRUE(rec.last().text.contains(QString::fromUtf8("\"☺\" do campo \"Nome\""))) << rec.last().text.toStdString();
    }
    {
        LowerLineEdit email;
        email.setObjectName("txtEmail");
        MessageRecorder rec;
        // The emoji is two QChars, but it is reported and removed as one character.
        email.insert(QString::fromUtf8("joão😀@exemplo.com"));
        QCoreApplication::processEvents();
        EXPECT_EQ(email.text(), QString::fromUtf8("joão@exemplo.com"));
        ASSERT_EQ(rec.count(), 1);
        EXPECT_TRUE(rec.last().text.contains(QString::fromUtf8("\"😀\" do campo \"Email\""))) << rec.last().text.toStdString();
    }
    {
        UpperMemo obs;
        obs.setAccessibleName("Observação");
        obs.setMaxLength(10);
        MessageRecorder rec;
        // The refused character is named in upper case, as the field would have shown it.
        type(&obs, QString::fromUtf8("dieta ł"));
        EXPECT_EQ(obs.toPlainText(), QString::fromUtf8("DIETA "));
        ASSERT_EQ(rec.count(), 1);
        EXPECT_TRUE(rec.last().text.contains(QString::fromUtf8("\"Ł\" do campo \"Observação\""))) << rec.last().text.toStdString();
        type(&obs, "leve e fracionada");
        // Typing stops at 10 characters, and text cut for length adds no message.
        EXPECT_EQ(obs.toPlainText(), QString::fromUtf8("DIETA LEVE")) << "typing stops at the column's length";
        QApplication::clipboard()->setText("mais texto");
        obs.paste();
        EXPECT_EQ(obs.toPlainText(), QString::fromUtf8("DIETA LEVE"));
        obs.selectAll();
        obs.paste();
        // Pasting over a selection can fill the room the selection frees.
        EXPECT_EQ(obs.toPlainText(), QString::fromUtf8("MAIS TEXTO")) << "a selection typed over makes room";
        obs.selectAll();
        QApplication::clipboard()->setText(QString::fromUtf8("texto longo demais para caber"));
        obs.paste();
        EXPECT_EQ(obs.toPlainText(), QString::fromUtf8("TEXTO LONG"));
        EXPECT_EQ(rec.count(), 1);
        obs.setMaxLength(5);
        // Lowering the maximum length cuts the text already there.
        EXPECT_EQ(obs.toPlainText(), QString::fromUtf8("TEXTO"));
    }
}

// Every text field names itself by the label beside it, and a paste holding
// a character the file cannot hold keeps the rest of what was pasted (an
// address with accented letters was thrown away whole); a one-line field
// that keeps the case typed takes no line break either.
TEST(Fields, ARefusedCharacterIsToldByTheFieldsLabelAndTheRestOfThePasteIsKept)
{
    // The field names come from a label above in a vertical layout, a label beside in a horizontal
    // layout, a form-layout row label, and, with no label, the object name.
    QWidget janela;
    auto* v = new QVBoxLayout(&janela);
    v->addWidget(new QLabel(QString::fromUtf8("Obs. Cadastral:"), &janela));
    auto* obs = new UpperMemo(&janela);
    obs->setObjectName("txtObsC");
    v->addWidget(obs);
    auto* linha = new QHBoxLayout;
    v->addLayout(linha);
    linha->addWidget(new QLabel(QString::fromUtf8("Endereço:"), &janela));
    auto* endereco = new UpperLineEdit(&janela);
    endereco->setObjectName("txtEndereco");
    linha->addWidget(endereco);
    auto* form = new QFormLayout;
    v->addLayout(form);
    auto* exame = new LineEdit(&janela);
    exame->setObjectName("txtNome");
    form->addRow(QString::fromUtf8("Nome do Exame:"), exame);
    auto* semRotulo = new UpperLineEdit(&janela);
    semRotulo->setObjectName("txtCidade");
    v->addWidget(semRotulo);
    const auto recusa = [](const char* caractere, const char* campo) {
        return QString::fromUtf8("Impossível Continuar. O caractere \"%1\" do campo \"%2\" não pode ser gravado no "
                                 "banco de dados (ele guarda apenas os caracteres do conjunto Windows-1252).")
            .arg(QString::fromUtf8(caractere), QString::fromUtf8(campo));
    };
    MessageRecorder rec;
    endereco->insert(QString::fromUtf8("Rua São João, 12 → fundos"));
    QCoreApplication::processEvents();
    // The removed arrow leaves the spaces on both sides, so two spaces remain.
    EXPECT_EQ(endereco->text(), QString::fromUtf8("RUA SÃO JOÃO, 12  FUNDOS"));
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().text, recusa("→", "Endereço"));
    QApplication::clipboard()->setText(QString::fromUtf8("diabética ☺ sem açúcar"));
    obs->paste();
    EXPECT_EQ(obs->toPlainText(), QString::fromUtf8("DIABÉTICA  SEM AÇÚCAR"));
    ASSERT_EQ(rec.count(), 2);
    EXPECT_EQ(rec.last().text, recusa("☺", "Obs. Cadastral"));
    exame->insert("Vitamina D\r\n25-OH\n");
    QCoreApplication::processEvents();
    // A plain LineEdit joins the lines into one but keeps the case as typed.
    EXPECT_EQ(exame->text(), "Vitamina D 25-OH") << "one line, the case as typed";
    exame->insert(QString::fromUtf8("Ω"));
    QCoreApplication::processEvents();
    EXPECT_EQ(exame->text(), "Vitamina D 25-OH");
    ASSERT_EQ(rec.count(), 3);
    EXPECT_EQ(rec.last().text, recusa("Ω", "Nome do Exame"));
    semRotulo->insert(QString::fromUtf8("Łódź"));
    QCoreApplication::processEvents();
    ASSERT_EQ(rec.count(), 4);
    EXPECT_EQ(rec.last().text, recusa("Ł", "Cidade")) << "without a label: the field's own name";
    EXPECT_EQ(semRotulo->text(), QString::fromUtf8("ÓD"));
}

// A number field holding a text that is no number ("abc") is refused with
// its name, never taken as 0; a field that must be given is refused empty.
TEST(Fields, ATextThatIsNoNumberAndAnEmptyRequiredFieldAreRefusedByName)
{
    QWidget janela;
    auto* valor = new NumberEdit(&janela);
    declareAmount(valor, QString::fromUtf8("Valor Pago"));
    valor->setZeroAsEmpty(false);
    valor->setRequired(true);
    MessageRecorder rec;
    // "abc" is refused as not a number and left in the field as typed, not read as 0.
    valor->setText("abc");
    EXPECT_FALSE(numberFieldsValid(&janela));
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().text, QString::fromUtf8("Impossível Continuar. O valor de \"Valor Pago\" não é um número válido."));
    EXPECT_EQ(valor->text(), "abc") << "shown as typed";
    valor->clear();
    // A required field that has been cleared is refused as not given.
    EXPECT_FALSE(numberFieldsValid(&janela));
    ASSERT_EQ(rec.count(), 2);
    EXPECT_EQ(rec.last().text, QString::fromUtf8("Impossível Continuar. O valor de \"Valor Pago\" não foi informado."));
    // With zero not shown as empty, a value of 0 is shown as "0,00" and counts as given.
    valor->setValue(0);
    EXPECT_TRUE(numberFieldsValid(&janela)) << "0,00 typed is a payment of 0,00";
    EXPECT_EQ(valor->text(), "0,00");
    auto* peso = new NumberEdit(&janela);
    declareMeasurement(peso, "Peso");
    // A second field holding only "-" passes as 0. valor is set to 10 so that only the lone sign
    // is being judged.
    peso->setText("-");
    valor->setValue(10);
    EXPECT_TRUE(numberFieldsValid(&janela)) << "a lone sign still counts as 0";
}

TEST(Fields, NumberFieldsNeverHandOnNaNOrInfinity)
{
    NumberWindow w;
    declareNumber(w.field, "IMC"); // a computed result: negative allowed, finite only
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()}) {
        w.field->setValue(bad);
        EXPECT_FALSE(w.field->holdsValidValue()) << bad;
        MessageRecorder rec;
        // NaN and both infinities are refused as not a number, with the declared name.
        EXPECT_FALSE(numberFieldsValid({w.field})) << bad;
        EXPECT_EQ(rec.last().text, "Impossível Continuar. O valor de \"IMC\" não é um número válido.");
    }
    w.field->setValue(-3.5);
    EXPECT_TRUE(w.field->holdsValidValue());
    EXPECT_TRUE(w.field->allowNegative());

    // A measurement's range takes the minus sign away, a wider one gives it back.
    declareMeasurement(w.field, "Resistência", 2000);
    EXPECT_FALSE(w.field->allowNegative());
    w.field->setValue(2000.5);
    EXPECT_EQ(w.field->rangeMessage(),
              "Impossível Continuar. O valor de \"Resistência\" deve estar entre 0 e 2.000.");
    w.field->setAllowNegative(true);
    EXPECT_DOUBLE_EQ(w.field->minimum(), -2000);

    // Undeclared fields still refuse non-finite values, under their accessible name.
    NumberEdit plain;
    plain.setAccessibleName("Estatura");
    plain.setValue(std::numeric_limits<double>::infinity());
    EXPECT_EQ(plain.rangeMessage(), "Impossível Continuar. O valor de \"Estatura\" não é um número válido.");
}

TEST(Fields, PhoneTakesEightOrNineDigitsAfterTheAreaCode)
{
    struct Case {
        const char* name;
        const char* typed;
        const char* stored;
    };
    const Case cases[] = {
        {"eight digits", "1112345678", "(11) 1234-5678"},
        {"nine digits", "19987654321", "(19) 98765-4321"},
        {"a tenth digit is refused", "199876543210", "(19) 98765-4321"},
        {"part of a number", "11123", "(11) 123 -    "},
    };
    for (const Case& c : cases) {
        PhoneEdit fone;
        fone.setCursorPosition(0);
        QTest::keyClicks(&fone, c.typed);
        EXPECT_EQ(fone.storedText(), c.stored) << c.name;
    }

    // Stored values come back as they were, eight digits with their blanks too.
    PhoneEdit fone;
    for (const char* t : {"(19) 98765-4321", "(11) 1234-5678", "(  ) 1234-5678", "(  )     -    "}) {
        fone.setStoredText(t);
        EXPECT_EQ(fone.storedText(), t);
    }
    fone.setStoredText("");
    EXPECT_EQ(fone.storedText(), "(  )     -    ");
    EXPECT_TRUE(fone.isBlank());

    // A nine-digit number that loses a digit is an eight-digit one again.
    fone.setStoredText("(19) 98765-4321");
    EXPECT_TRUE(fone.hasNineDigits());
    fone.setCursorPosition(15);
    // Deleting the last digit of a nine-digit number drops it back to the eight-digit layout:
    // "(19) 9876-5432".
    QTest::keyClick(&fone, Qt::Key_Backspace);
    EXPECT_EQ(fone.storedText(), "(19) 9876-5432");
    EXPECT_FALSE(fone.hasNineDigits());
    QTest::keyClick(&fone, Qt::Key_1); // and nine once more
    EXPECT_EQ(fone.storedText(), "(19) 98765-4321");

    // A digit typed in the middle of a full eight-digit number goes where it is typed.
    fone.setStoredText("(11) 1234-5678");
    fone.setCursorPosition(5);
    QTest::keyClick(&fone, Qt::Key_9);
    // A 9 typed just after "(11) " moves the number into the nine-digit layout, and the cursor
    // stays right after the typed digit.
    EXPECT_EQ(fone.storedText(), "(11) 91234-5678");
    EXPECT_EQ(fone.cursorPosition(), 6);

    QSignalSpy changed(&fone, &QLineEdit::textChanged);
    fone.setStoredText("(11) 1234-5678");
    EXPECT_EQ(changed.count(), 1);
}

TEST(Fields, PickListFollowsTheWholeTextTyped)
{
    const int intervalo = QApplication::keyboardInputInterval();
    // A very long input interval makes every key part of one search. The original interval is put
    // back after the loop.
    QApplication::setKeyboardInputInterval(60000); // typing here is never "a pause"
    PickList cidade;
    cidade.setItems({"", "SAO BENEDITO", "SAO JOSE", "SAO PAULO", "SAO PEDRO", "SANTOS", "SOROCABA"});
    struct Case {
        const char* typed;
        const char* chosen;
    };
    const Case cases[] = {
        {"SAO PAULO", "SAO PAULO"},
        {"sao pe", "SAO PEDRO"},
        {"SAN", "SANTOS"},
        {"SAO PAULX", "SAO PAULO"}, // nothing starts so: the last match stays
        {"SO", "SOROCABA"},
    };
    for (const Case& c : cases) {
        cidade.setStoredText("");
        QTest::keyClicks(&cidade, c.typed);
        EXPECT_EQ(cidade.storedText(), c.chosen) << c.typed;
        QFocusEvent out(QEvent::FocusOut); // leaving the list ends the search
        QApplication::sendEvent(&cidade, &out);
    }
    // The same letter again steps through the entries that start with it.
    cidade.setStoredText("");
    // Repeating S steps through the entries starting with S: SAO BENEDITO, then SAO JOSE, then SAO
    // PAULO.
    QTest::keyClicks(&cidade, "SSS");
    EXPECT_EQ(cidade.storedText(), "SAO PAULO");
    QApplication::setKeyboardInputInterval(intervalo);

    setEditable(&cidade, false);
    cidade.setStoredText("SANTOS");
    // A read-only list ignores typed searches.
    QTest::keyClicks(&cidade, "SAO");
    EXPECT_EQ(cidade.storedText(), "SANTOS");
}

TEST(Fields, ReadOnlyPickListTellsWhenTheListIsAskedFor)
{
    PickList p;
    p.setItems({"MASCULINO", "FEMININO"});
    p.setStoredText("FEMININO");
    setEditable(&p, false);
    int recusas = 0;
    QObject::connect(&p, &PickList::popupRefused, [&] { ++recusas; });
    p.showPopup();                                    // a click on the list
    QTest::keyClick(&p, Qt::Key_F4);
    QTest::keyClick(&p, Qt::Key_Down, Qt::AltModifier);
    // A plain Down is not a request for the list, so the count stays at three.
    QTest::keyClick(&p, Qt::Key_Down);                // not a request for the list
    EXPECT_EQ(recusas, 3);
    EXPECT_EQ(p.storedText(), "FEMININO");
    setEditable(&p, true);
    // The list is shown before showPopup is called on the editable list.
    p.show();
    p.showPopup();
    p.hidePopup();
    EXPECT_EQ(recusas, 3) << "an editable list opens";
}
