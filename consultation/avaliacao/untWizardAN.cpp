/*
 * Builds the measurement-entry wizard's dialog: a general-data page for checking, then eight
 * pages, each pairing a drawn figure with one numeric field, added to JvWizard1 in a fixed order.
 * kMedidas pairs each wizard field with the consultation tab's field of the same name. That
 * pairing drives the copy in (CopiaDoTutorial), the page-to-field lookup (CampoDaPagina) and the
 * copy back (Devolve). The caller picks a mode before showing: the whole tutorial from pagPeso, or
 * one page opened by AbrePaginaUnica with only the finish button. The finish handlers tell the
 * modes apart by that button set, copy one or all eight values back, and close the dialog with
 * done.
 */
#include "consultation/avaliacao/untWizardAN.h"

#include "consultation/untConsultas.h"
#include "consultation/untConsultasCampos.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Wizard.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

// Global handle to the open wizard; the destructor clears it only while it still points at the
// instance being destroyed.
TfrmWizardAN* frmWizardAN = nullptr;

namespace {

// Used both as the dialog's window title and as the title of every page the constructor adds.
const QString kTitulo = QStringLiteral("Assistente de Entrada dos Dados para Avaliação Nutrológica");

// The wizard's measurement fields and the tab's fields of the same names,
// in the order the end of the tutorial hands them back.
struct Par {
    // Pointers to members, applied with this->* and c.*, so one table serves any wizard and any
    // consultation form.
    ui::NumberEdit* TfrmWizardAN::*wizard;
    ui::NumberEdit* TfrmConsultas::*consulta;
};
// The order must match the page list in CampoDaPagina, which returns the entry at the same
// position as the page; reordering one list without the other hands back the wrong field.
constexpr Par kMedidas[] = {
    {&TfrmWizardAN::txtDT, &TfrmConsultas::txtDT},
    {&TfrmWizardAN::txtDSE, &TfrmConsultas::txtDSE},
    {&TfrmWizardAN::txtDSI, &TfrmConsultas::txtDSI},
    {&TfrmWizardAN::txtDA, &TfrmConsultas::txtDA},
    {&TfrmWizardAN::txtCA, &TfrmConsultas::txtCA},
    {&TfrmWizardAN::txtPB, &TfrmConsultas::txtPB},
    {&TfrmWizardAN::txtGorduraBIA, &TfrmConsultas::txtGorduraBIA},
    {&TfrmWizardAN::txtCP, &TfrmConsultas::txtCP},
};

QLabel* rotulo(const QString& texto, QWidget* parent)
{
    return ui::plainLabel(texto, parent);
}

} // namespace

TfrmWizardAN::TfrmWizardAN(QWidget* parent)
    : ui::Dialog(parent)
{
    setObjectName(QStringLiteral("frmWizardAN"));
    setWindowTitle(kTitulo);
    setCloseBox(false);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The pages place their widgets at absolute coordinates (figure from x 12 to 332, field from
    // 350 to 440), so the layout assumes this fixed frame.
    setFixedSize(621, 390);

    // The wizard must exist before any page, since MontaPaginaPeso and PaginaMedida add to it;
    // pages appear in the order they are added.
    JvWizard1 = new ui::Wizard(this);
    JvWizard1->setObjectName(QStringLiteral("JvWizard1"));
    JvWizard1->setButtonCaption(ui::WizardButton::Back, QStringLiteral("< &Voltar"));
    JvWizard1->setButtonCaption(ui::WizardButton::Next, QStringLiteral("&Avançar >"));
    JvWizard1->setButtonCaption(ui::WizardButton::Finish, QStringLiteral("&OK"));
    JvWizard1->setButtonCaption(ui::WizardButton::Cancel, QStringLiteral("Cancelar"));

    using consulta::FiguraAN;
    // pagPeso is added first, so it is the tutorial's starting page, the one CopiaDoTutorial makes
    // current.
    MontaPaginaPeso();
    // Each call creates the page's field and stores it through the reference argument, so txtDT
    // and the others are set only once these calls return; kMedidas and CampoDaPagina rely on them
    // being non-null.
    pagTricipital = PaginaMedida(QStringLiteral("pagTricipital"), QStringLiteral("Dobra Tricipital"),
                                 QStringLiteral("Entre com o valor da Dobra Triciptal em mm"),
                                 QStringLiteral("Dobra Tricipital:"), QStringLiteral("mm"), FiguraAN::Tricipital, txtDT,
                                 "txtDT");
    pagSubEscapular = PaginaMedida(QStringLiteral("pagSubEscapular"), QStringLiteral("Dobra Sub-Escapular"),
                                   QStringLiteral("Entre com o valor da Dobra Sub-Escapular em mm"),
                                   QStringLiteral("Dobra Sub-Escapular:"), QStringLiteral("mm"), FiguraAN::SubEscapular,
                                   txtDSE, "txtDSE");
    pagSupraIliaca = PaginaMedida(QStringLiteral("pagSupraIliaca"), QStringLiteral("Dobra Supra-Ilíaca"),
                                  QStringLiteral("Entre com o valor da Dobra Supra-Ilíaca em mm"),
                                  QStringLiteral("Dobra Supra-Ilíaca:"), QStringLiteral("mm"), FiguraAN::SupraIliaca,
                                  txtDSI, "txtDSI");
    pagAbdominal = PaginaMedida(QStringLiteral("pagAbdominal"), QStringLiteral("Dobra Abdominal"),
                                QStringLiteral("Entre com o valor da Dobra Abdominal em mm"),
                                QStringLiteral("Dobra Abdominal:"), QStringLiteral("mm"), FiguraAN::Abdominal, txtDA,
                                "txtDA");
    pagCircAbdominal = PaginaMedida(QStringLiteral("pagCircAbdominal"), QStringLiteral("Circunferência Abdominal"),
                                    QStringLiteral("Entre com o valor da Circunferência Abdominal em cm"),
                                    QStringLiteral("Circunferência Abdominal:"), QStringLiteral("cm"),
                                    FiguraAN::CircAbdominal, txtCA, "txtCA");
    pagPerBraquial = PaginaMedida(QStringLiteral("pagPerBraquial"), QStringLiteral("Perímetro Braquial"),
                                  QStringLiteral("Entre com o valor do Perímetro Braquial em cm"),
                                  QStringLiteral("Perímetro Braquial:"), QStringLiteral("cm"), FiguraAN::PerBraquial,
                                  txtPB, "txtPB");
    pagBIA = PaginaMedida(QStringLiteral("pagBIA"), QStringLiteral("Portecentagem de Gordura pela BIA"),
                          QStringLiteral("Entre com a % de Gordura medida pela Bioimpedância"),
                          QStringLiteral("% de Gordura pela BIA:"), QStringLiteral("%"), FiguraAN::BIA, txtGorduraBIA,
                          "txtGorduraBIA");
    pagPulso = PaginaMedida(QStringLiteral("pagPulso"), QStringLiteral("Circunferência do Pulso"),
                            QStringLiteral("Entre com o valor da Circunferência do Pulso em cm"),
                            QStringLiteral("Circunferência do Pulso:"), QStringLiteral("cm"), FiguraAN::Pulso, txtCP,
                            "txtCP");
    // The last page offers no Next. This set differs from the Finish-only set that AbrePaginaUnica
    // applies, and pagPulsoFinishButtonClick relies on that difference to tell tutorial mode from
    // single-page mode.
    pagPulso->setVisibleButtons(ui::WizardButton::Back | ui::WizardButton::Finish | ui::WizardButton::Cancel);
    // PaginaMedida attaches no finish handler for the wrist figure, so this is pagPulso's only
    // one.
    pagPulso->onFinish = [this] { return pagPulsoFinishButtonClick(); };

    ui::installEnterAsTab(this);
    ui::centerOnScreen(this);
}

TfrmWizardAN::~TfrmWizardAN()
{
    // Another instance may have replaced the global since; clearing only a pointer to this
    // instance leaves that one reachable.
    if (frmWizardAN == this)
        frmWizardAN = nullptr;
}

void TfrmWizardAN::MontaPaginaPeso()
{
    pagPeso = JvWizard1->addPage(QStringLiteral("pagPeso"), kTitulo, QStringLiteral("Dados Gerais do Paciente"));
    auto* nota1 = rotulo(QStringLiteral("Os dados abaixo são somente para conferência e"), pagPeso);
    auto* nota2 = rotulo(QStringLiteral("deverão ser informados no início da consulta"), pagPeso);
    QFont f = nota1->font();
    f.setBold(true);
    nota1->setFont(f);
    nota2->setFont(f);
    nota1->setGeometry(40, 14, 540, 20);
    nota2->setGeometry(40, 34, 540, 20);

    // Places one row: a right-aligned caption ending at x 230, the field at x 236, and the unit 6
    // px past the field. For example, an 80-px number field puts its unit at x 322. Rows are 28 px
    // apart from y 70.
    auto linha = [this](int y, const QString& texto, QWidget* campo, const QString& unidade) {
        auto* l = rotulo(texto, pagPeso);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setGeometry(110, y, 120, 22);
        // numero and lista build their fields without a parent, so this reparenting is what puts
        // them on pagPeso.
        campo->setParent(pagPeso);
        campo->move(236, y);
        if (!unidade.isEmpty())
            rotulo(unidade, pagPeso)->setGeometry(236 + campo->width() + 6, y, 60, 22);
    };
    auto numero = [](const char* nome, int decimais) {
        ui::NumberEdit* e = consulta::campoNumerico(QString::fromLatin1(nome), nullptr, decimais);
        e->setFixedSize(80, 22);
        // The number fields are display-only; the pick lists are made non-editable in lista.
        consulta::somenteExibe(e);
        return e;
    };
    auto lista = [](const char* nome, const QStringList& itens) {
        auto* p = new ui::PickList;
        p->setObjectName(QString::fromLatin1(nome));
        p->setItems(itens);
        p->setFixedSize(160, 22);
        ui::setEditable(p, false);
        return p;
    };
    // The decimals argument gives whole years for age and two places for height and weight.
    txtIdadeAN = numero("txtIdadeAN", 0);
    txtEstaturaAN = numero("txtEstaturaAN", 2);
    txtSexoAN = lista("txtSexoAN", {QStringLiteral("MASCULINO"), QStringLiteral("FEMININO")});
    txtPesoAN = numero("txtPesoAN", 2);
    txtEtiniaAN = lista("txtEtiniaAN", {QStringLiteral("ASIÁTICO"), QStringLiteral("BRANCO"), QStringLiteral("AFRO-DESCENDENTE")});
    linha(70, QStringLiteral("Idade:"), txtIdadeAN, QStringLiteral("anos"));
    linha(98, QStringLiteral("Est.:"), txtEstaturaAN, QStringLiteral("m"));
    linha(126, QStringLiteral("Sexo:"), txtSexoAN, QString());
    linha(154, QStringLiteral("Peso:"), txtPesoAN, QStringLiteral("Kg"));
    linha(182, QStringLiteral("Etnia:"), txtEtiniaAN, QString());
}

ui::WizardPage* TfrmWizardAN::PaginaMedida(const QString& nome, const QString& subtitulo, const QString& instrucao,
                                           const QString& rotuloCampo, const QString& unidade,
                                           consulta::FiguraAN figura, ui::NumberEdit*& campo, const char* nomeCampo)
{
    ui::WizardPage* p = JvWizard1->addPage(nome, kTitulo, subtitulo);
    auto* prompt = rotulo(instrucao, p);
    QFont f = prompt->font();
    f.setBold(true);
    prompt->setFont(f);
    prompt->setGeometry(12, 6, 597, 20);

    auto* imagem = new QLabel(p);
    // Drops the first three characters of the page name: "pagTricipital" gives "imgTricipital".
    imagem->setObjectName(QStringLiteral("img") + nome.mid(3));
    imagem->setPixmap(consulta::DesenhaFiguraAN(figura));
    imagem->setGeometry(12, 32, 320, 230);
    imagem->setFrameShape(QFrame::Box);

    auto* l = rotulo(rotuloCampo, p);
    l->setGeometry(350, 120, 170, 22);
    // Assigning through the reference sets the member the constructor passed (txtDT, txtDSE, ...),
    // so that member is valid once this returns.
    campo = new ui::NumberEdit(p);
    campo->setObjectName(QString::fromLatin1(nomeCampo));
    // All eight measurements take two decimals and no negatives, whatever their unit (mm, cm or
    // %).
    campo->setDecimals(2);
    campo->setDisplayFormat(QStringLiteral(",0.00"));
    campo->setAllowNegative(false);
    ui::setFieldColor(campo, Qt::white);
    campo->setGeometry(350, 144, 90, 22);
    rotulo(unidade, p)->setGeometry(446, 144, 40, 22);

    ui::NumberEdit* e = campo;
    // On entering the page, the field gets focus with its text selected, so typing replaces the
    // copied value.
    p->onEnter = [e](ui::WizardMove) {
        e->setFocus();
        e->selectAll();
    };
    // The wrist page gets its handler from the constructor; each other measurement page finishes
    // through pagMedidaFinishButtonClick with itself as the argument.
    if (figura != consulta::FiguraAN::Pulso)
        p->onFinish = [this, p] { return pagMedidaFinishButtonClick(p); };
    return p;
}

ui::NumberEdit* TfrmWizardAN::CampoDaPagina(const ui::WizardPage* pagina) const
{
    // Same order as kMedidas: position i here picks kMedidas[i]. Any page not in this list,
    // pagPeso included, yields nullptr.
    const ui::WizardPage* paginas[] = {pagTricipital, pagSubEscapular, pagSupraIliaca, pagAbdominal,
                                       pagCircAbdominal, pagPerBraquial, pagBIA, pagPulso};
    // 8 is the length of both this array and kMedidas.
    for (int i = 0; i < 8; ++i)
        if (paginas[i] == pagina)
            return this->*kMedidas[i].wizard;
    return nullptr;
}

// Fills the general data and all eight measurements from the tab, then returns to the first page,
// so the tutorial starts from pagPeso even after an earlier run.
void TfrmWizardAN::CopiaDoTutorial(const TfrmConsultas& c)
{
    txtIdadeAN->setValue(c.txtIdadeAN->value());
    txtEstaturaAN->setValue(c.txtEstaturaAN->value());
    txtSexoAN->setStoredText(c.txtSexoAN->storedText());
    txtPesoAN->setValue(c.txtPesoAN->value());
    txtEtiniaAN->setStoredText(c.txtEtiniaAN->storedText());
    for (const Par& par : kMedidas)
        (this->*par.wizard)->setValue((c.*par.consulta)->value());
    JvWizard1->setCurrentPage(pagPeso);
}

// Leaves only Finish visible on the chosen page; pagPulsoFinishButtonClick reads that exact set as
// the single-page mark. A page without a measurement field, such as pagPeso, is shown without
// setting any value.
void TfrmWizardAN::AbrePaginaUnica(ui::WizardPage* pagina, double valor)
{
    JvWizard1->setCurrentPage(pagina);
    pagina->setVisibleButtons(ui::WizardButton::Finish);
    if (ui::NumberEdit* e = CampoDaPagina(pagina))
        e->setValue(valor);
}

void TfrmWizardAN::Devolve(ui::NumberEdit* campo)
{
    // With no consultation form, nothing is copied, but the calling handler still closes the
    // dialog.
    if (!frmConsultas)
        return;
    // Matching is by field pointer, so a null or unlisted field copies nothing, and a listed one
    // writes its value into the tab's field of the same name.
    for (const Par& par : kMedidas)
        if (this->*par.wizard == campo)
            (frmConsultas->*par.consulta)->setValue(campo->value());
}

bool TfrmWizardAN::pagMedidaFinishButtonClick(ui::WizardPage* pagina)
{
    // Only this page's measurement goes back to the tab.
    Devolve(CampoDaPagina(pagina));
    done(ui::Wizard::ResultadoFinalizar);
    // false stops the wizard's own finishing; done has already closed the dialog with the finish
    // result.
    return false;
}

bool TfrmWizardAN::pagPulsoFinishButtonClick()
{
    // Finish alone visible means AbrePaginaUnica opened this page by itself, so only the wrist
    // value goes back, without asking.
    if (pagPulso->visibleButtons() == ui::WizardButtons(ui::WizardButton::Finish)) {
        Devolve(txtCP);
        done(ui::Wizard::ResultadoFinalizar);
        return false;
    }
    // In the tutorial, the user confirms first; declining leaves every field as typed and the
    // dialog open.
    if (!ui::confirmacao(QStringLiteral("Deseja Finalizar o Tutorial e Atualizar as Informações?"), this))
        return false; // stays open on the last page
    // All eight measurements go back to the tab; the general data are never copied back.
    for (const Par& par : kMedidas)
        Devolve(this->*par.wizard);
    done(ui::Wizard::ResultadoFinalizar);
    return false;
}
