#include "QtPrinters.h"
#include "platform/ui/Fields.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace ui;

namespace {

// Types text one character at a time as key events (QTest::keyClicks cannot
// send letters outside ASCII).
void type(QWidget* w, const QString& text)
{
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
    EXPECT_EQ(upper.text(), QString::fromUtf8("JOÃO DA CONCEIÇÃO ß")); // length kept
    upper.clear();
    upper.insert(QString::fromUtf8("ágata"));
    EXPECT_EQ(upper.text(), QString::fromUtf8("ÁGATA"));
    upper.setMaxLength(5);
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
    QTest::keyClicks(&e, "1a2-3,4");
    EXPECT_EQ(e.text(), "1234");
    EXPECT_EQ(e.value(), 1234);
    e.setText("");
    QTest::keyClicks(&e, "99999999999"); // beyond a 32-bit code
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
    other->setFocus();

    n->setValue(1234.5);
    EXPECT_EQ(n->text(), "1.234,50");
    n->setValue(0);
    EXPECT_EQ(n->text(), "");
    n->setValue(-7.256);
    n->setDisplayFormat(",0.00;-,0.00");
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
    EXPECT_EQ(n->text(), "72,45");
    EXPECT_DOUBLE_EQ(n->value(), 72.45);
    n->setValue(98765.4);
    EXPECT_EQ(n->text(), "98.765,40");

    NumberEdit whole;
    whole.setDecimals(0);
    whole.setDisplayFormat("0");
    whole.setValue(1850.6);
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
    EXPECT_EQ(fone.storedText(), "(  ) 12 4-5678");
    cep.setReadOnly(true);
    cep.setStoredText("  .   -   ");
    EXPECT_EQ(cep.storedText(), "  .   -   ");
    cep.setStoredText("01.310-100");
    EXPECT_EQ(cep.storedText(), "01.310-100");
    EXPECT_TRUE(cep.isReadOnly());

    QSignalSpy changed(&cep, &QLineEdit::textChanged);
    cep.setStoredText("99.999-999");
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
    EXPECT_EQ(d.storedText(), "31/02/2023");
    EXPECT_FALSE(d.date().isValid()); // an impossible date is no date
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
    EXPECT_EQ(sexo.currentIndex(), -1);
    EXPECT_TRUE(sexo.isBlank());

    // Read-only: the keys do not change the choice.
    sexo.setStoredText("MASCULINO");
    setEditable(&sexo, false);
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
    for (QWidget* w : std::initializer_list<QWidget*>{&e, &m, &p}) {
        setEditable(w, false);
        EXPECT_TRUE(isReadOnly(w));
        EXPECT_EQ(fieldColor(w), QColor(240, 251, 255));
        setEditable(w, true);
        EXPECT_FALSE(isReadOnly(w));
        EXPECT_EQ(fieldColor(w), corAtiva1());
    }
    setFieldColor(&e, corAtiva2());
    EXPECT_EQ(fieldColor(&e), corAtiva2());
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
    QTest::keyClick(&p, Qt::Key_Down);                // not a request for the list
    EXPECT_EQ(recusas, 3);
    EXPECT_EQ(p.storedText(), "FEMININO");
    setEditable(&p, true);
    p.show();
    p.showPopup();
    p.hidePopup();
    EXPECT_EQ(recusas, 3) << "an editable list opens";
}
