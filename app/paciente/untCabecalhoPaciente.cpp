/*
 * Builds and fills the read-only patient line shown above a patient's forms: a row of display
 * fields with a button to the record, plus a separate notes memo. MontaCabecalhoPaciente creates
 * the widgets once. AbrePacienteCabecalho reopens the patient query for one code and passes it to
 * PreencheCabecalhoPaciente, which copies the row into the fields or clears them when there is no
 * row. AbreRegistrosPaciente reopens a query of that patient's records, and
 * MostraCadastroCabecalho opens the record read-only from the code on display.
 */
#include "app/paciente/untCabecalhoPaciente.h"

#include "app/paciente/untPaciente.h"
#include "calc/untFuncoes.h"
#include "platform/db/Database.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/WholeText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <utility>

// Creates the widgets with pai as parent and lays the row out in c.linha; the caller places both
// the layout and the memo txtOBSC, which is not added to the row. Only the name has a stretch
// factor (1), so it takes whatever width the fixed-width fields leave.
CabecalhoPaciente MontaCabecalhoPaciente(QWidget* pai)
{
    CabecalhoPaciente c;
    c.linha = new QHBoxLayout;
    c.linha->setSpacing(4);
    c.txtCodigo = ui::displayField(QStringLiteral("txtCodigo"), pai, 50);
    ui::setTag(c.txtCodigo, ui::NoEnterAdvance);
    c.JvBitBtn1 = ui::plainButton(QStringLiteral("JvBitBtn1"), QStringLiteral("..."), pai);
    c.JvBitBtn1->setFixedSize(24, 22);
    c.JvBitBtn1->setToolTip(QStringLiteral("Visualizar o cadastro do paciente"));
    c.txtNome = ui::displayField(QStringLiteral("txtNome"), pai);
    c.txtSexo = ui::displayField(QStringLiteral("txtSexo"), pai, 88);
    c.txtNascimento = ui::displayField(QStringLiteral("txtNascimento"), pai, 78);
    c.txtIdadeP = ui::displayField(QStringLiteral("txtIdadeP"), pai, 32);
    c.txtPesoP = new ui::NumberEdit(pai);
    c.txtPesoP->setObjectName(QStringLiteral("txtPesoP"));
    c.txtPesoP->setFixedWidth(56);
    ui::setEditable(c.txtPesoP, false);
    // Click focus keeps the weight out of the Tab order, while a click can still select its text.
    c.txtPesoP->setFocusPolicy(Qt::ClickFocus);
    c.txtEtinia = ui::displayField(QStringLiteral("txtEtinia"), pai, 112);
    // The longest ethnicity shows whole; a long name takes a smaller type
    // rather than losing its end.
    // Every short field as wide as its longest value, so the name keeps the
    // rest of the line; the longest ethnicity shows whole; a long name takes
    // a smaller type rather than losing its end.
    const std::pair<QLineEdit*, const char*> larguras[] = {
        {c.txtCodigo, "000000"}, {c.txtSexo, "MASCULINO"}, {c.txtNascimento, "00/00/0000"},
        {c.txtIdadeP, "000"},    {c.txtPesoP, "000,00"},   {c.txtEtinia, "AFRO-DESCENDENTE"},
    };
    // The fixed widths set above are replaced here by widths measured from each field's longest
    // sample, for example six digits for the code and "000,00" for the weight.
    for (const auto& [campo, maior] : larguras)
        campo->setFixedWidth(ui::fieldWidthFor(campo, QString::fromLatin1(maior)));
    ui::shrinkTextToFit(c.txtNome, 6);
    c.linha->addWidget(ui::plainLabel(QStringLiteral("Pac.:"), pai));
    c.linha->addWidget(c.txtCodigo);
    c.linha->addWidget(c.JvBitBtn1);
    c.linha->addWidget(c.txtNome, 1);
    c.linha->addWidget(ui::plainLabel(QStringLiteral("Sexo:"), pai));
    c.linha->addWidget(c.txtSexo);
    c.linha->addWidget(ui::plainLabel(QStringLiteral("Nasc.:"), pai));
    c.linha->addWidget(c.txtNascimento);
    c.linha->addWidget(ui::plainLabel(QStringLiteral("Idade:"), pai));
    c.linha->addWidget(c.txtIdadeP);
    c.linha->addWidget(ui::plainLabel(QStringLiteral("Peso Prog.:"), pai));
    c.linha->addWidget(c.txtPesoP);
    c.linha->addWidget(ui::plainLabel(QStringLiteral("Etnia:"), pai));
    c.linha->addWidget(c.txtEtinia);

    c.txtOBSC = new ui::Memo(pai);
    c.txtOBSC->setObjectName(QStringLiteral("txtOBSC"));
    c.txtOBSC->setReadOnly(true);
    ui::setFieldColor(c.txtOBSC, ui::corInaAtiva());
    ui::setTag(c.txtOBSC, ui::NoEnterAdvance);
    c.txtOBSC->setPlaceholderText(QStringLiteral("Observações do cadastro do paciente"));
    return c;
}

// When the query is closed or has no row, every text field is cleared and the weight is set to 0,
// so passing a closed query resets the header.
void PreencheCabecalhoPaciente(const CabecalhoPaciente& c, const db::Query& paciente, const QDate& hoje)
{
    const bool tem = paciente.isOpen() && !paciente.isEmpty();
    auto texto = [&](const char* coluna) { return tem ? paciente[QString::fromLatin1(coluna)].asString() : QString(); };
    c.txtCodigo->setText(tem ? QString::number(paciente[QStringLiteral("PAC_COD__")].asInteger()) : QString());
    c.txtNome->setText(texto("PAC_NOM__"));
    c.txtSexo->setText(texto("PAC_SEX__"));
    const QDate nascimento = tem ? paciente[QStringLiteral("PAC_NAS__")].asDate() : QDate();
    c.txtNascimento->setText(ui::formatDate(nascimento));
    // The age is computed even when the birth date is empty, so the age field always shows a
    // number.
    c.txtIdadeP->setText(QString::number(CalculaIdade(nascimento, hoje)));
    c.txtPesoP->setValue(tem ? paciente[QStringLiteral("PAC_PES__")].asDouble() : 0.0);
    c.txtOBSC->setText(texto("PAC_OBS_C"));
    c.txtEtinia->setText(texto("PAC_ETN__"));
    // The cursor goes back to the start, so a text wider than its field shows its beginning rather
    // than its end.
    for (QLineEdit* e : {c.txtCodigo, c.txtNome, c.txtSexo, c.txtNascimento, c.txtIdadeP, static_cast<QLineEdit*>(c.txtPesoP),
                         c.txtEtinia})
        e->setCursorPosition(0);
}

void AbrePacienteCabecalho(const CabecalhoPaciente& c, db::Query& paciente, int codigo, const QDate& hoje)
{
    // The query is closed first so that the new parameter takes effect when it reopens; the fields
    // then show the row found for the code, or are cleared when none is found.
    paciente.close();
    paciente.setParam(QStringLiteral("PAC_COD__"), codigo);
    paciente.open();
    PreencheCabecalhoPaciente(c, paciente, hoje);
}

// Reopens the records of the patient and stands on the last row, or, when codigo is positive,
// locates the row whose column chave equals codigo. A zero or negative code keeps the last row.
void AbreRegistrosPaciente(db::Query& registros, int paciente, const QString& chave, int codigo)
{
    registros.close();
    registros.setParam(QStringLiteral("PAC_COD__"), paciente);
    registros.open();
    registros.last(); // the latest record
    if (codigo > 0)
        registros.locate(chave, codigo);
}

void MostraCadastroCabecalho(const CabecalhoPaciente& c, QWidget* pai)
{
    // Without its editing buttons.
    TfrmPaciente::MostraSomenteLeitura(int(ui::parseInteger(c.txtCodigo->text()).value_or(0)), pai);
}
