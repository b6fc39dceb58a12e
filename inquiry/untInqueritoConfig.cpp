/*
 * Builds and runs the inquiry set-up dialog: a spin box for 1 to 7 days, a weight field and 14
 * meal check boxes whose captions come from the settings row. On the first show, the stored
 * check-box states and day count are read back from the placement store under the window key.
 * Every close through done() writes them again, so the choices reappear at the next use; the
 * weight is not stored. Confirmar checks the days, the weight and that at least one meal is ticked
 * before closing with Confirmado, while Cancelar, Esc and the close box close with Cancelado.
 * CheckBoxDaRefeicao maps the meal-label slot order, which alternates a main meal and its extra,
 * onto the two-column box layout.
 */
#include "inquiry/untInqueritoConfig.h"

#include "app/sessao/Sessao.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Placement.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

TfrmInqueritoConfig* frmInqueritoConfig = nullptr;

namespace {

// kJanela is both the object name and the key under which placement values are read and written,
// so changing it moves where the choices are kept.
const QString kJanela = QStringLiteral("frmInqueritoConfig");
const QString kValorDias = QStringLiteral("txtIncremento_Value");

// The settings column of each check box's meal name: CheckBox1..7 the main
// meals, CheckBox8..14 the extra meal after each.
const char* const kColunas[14] = {
    "CON_CAF__", "CON_COL__", "CON_ALM__", "CON_LAN__", "CON_JAN__", "CON_CEI__", "CON_EXT__",
    "CON_EXT_1", "CON_EXT_2", "CON_EXT_3", "CON_EXT_4", "CON_EXT_5", "CON_EXT_6", "CON_EXT_7",
};
// Placeholders shown only while the settings row is missing.
const char* const kNomesDesenho[7] = {"Café da Manhã", "Colação", "Almoço", "Lanche", "Jantar", "Ceia", "Extra"};

// valorMarcado is 1-based like the object names: valorMarcado(3) is "CheckBox3_Checked".
QString valorMarcado(int n)
{
    return QStringLiteral("CheckBox%1_Checked").arg(n);
}

} // namespace

TfrmInqueritoConfig::TfrmInqueritoConfig(QWidget* parent)
    : ui::Dialog(parent)
{
    setObjectName(kJanela);
    setWindowTitle(QStringLiteral("Configuração Inicial do Inquérito"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Esc and the close box are "Cancelar".
    setUserCloseAction([this] { btnCancelarClick(); });

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(12, 12, 12, 12);
    raiz->setSpacing(8);

    auto* linha = new QHBoxLayout;
    linha->setSpacing(6);
    auto* lblDias = new QLabel(QStringLiteral("Número de dias do Inquérito [1..7] :"), this);
    txtIncremento = new QSpinBox(this);
    txtIncremento->setObjectName(QStringLiteral("txtIncremento"));
    // QSpinBox clamps every value set on it, including restored ones, to 1..7.
    txtIncremento->setRange(1, 7);
    txtIncremento->setSingleStep(1);
    txtIncremento->setValue(1);
    txtIncremento->setFixedWidth(55);
    // Arrows only: the number cannot be typed.
    txtIncremento->findChild<QLineEdit*>()->setReadOnly(true);
    lblDias->setBuddy(txtIncremento);
    linha->addWidget(lblDias);
    linha->addWidget(txtIncremento);
    linha->addSpacing(16);
    auto* lblPeso = new QLabel(QStringLiteral("Peso:"), this);
    txtPeso = new ui::NumberEdit(this);
    txtPeso->setObjectName(QStringLiteral("txtPeso"));
    txtPeso->setDisplayFormat(QStringLiteral(",0.00"));
    ui::declareMeasurement(txtPeso, QStringLiteral("Peso")); // no minus sign, at most 999.999,99
    txtPeso->setFixedWidth(70);
    lblPeso->setBuddy(txtPeso);
    linha->addWidget(lblPeso);
    linha->addWidget(txtPeso);
    linha->addWidget(new QLabel(QStringLiteral("Kg"), this));
    linha->addStretch(1);
    raiz->addLayout(linha);

    grpRefeicoes = new QGroupBox(QStringLiteral(" Refeições   "), this);
    grpRefeicoes->setObjectName(QStringLiteral("grpRefeicoes"));
    auto* g = new QGridLayout(grpRefeicoes);
    g->setHorizontalSpacing(24);
    g->setVerticalSpacing(4);
    // Row i % 7 and column i / 7 put CheckBox1..7 (i 0..6) in the left column and CheckBox8..14 in
    // the right, so CheckBox8 sits beside CheckBox1. Until the settings captions are applied, both
    // columns show the same seven placeholders.
    for (int i = 0; i < 14; ++i) {
        auto* c = new QCheckBox(QString::fromUtf8(kNomesDesenho[i % 7]), grpRefeicoes);
        c->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        CheckBox[i] = c;
        g->addWidget(c, i % 7, i / 7);
    }
    raiz->addWidget(grpRefeicoes);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    btnConfirmar = ui::plainButton(QStringLiteral("btnConfirmar"), QStringLiteral("Confirmar"), this);
    btnCancelar = ui::plainButton(QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"), this);
    for (QPushButton* b : {btnConfirmar, btnCancelar}) {
        b->setMinimumSize(100, 30);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);
    // The dialog is fixed at its natural size, widened to at least 470 pixels.
    setFixedSize(sizeHint().expandedTo(QSize(470, 0)));

    ui::installEnterAsTab(this);
    ui::connectClick(btnConfirmar, this, &TfrmInqueritoConfig::btnConfirmarClick);
    ui::connectClick(btnCancelar, this, &TfrmInqueritoConfig::btnCancelarClick);
    ui::keepPlacement(this, ui::KeepPosition);

    // The captions are the meal names of the settings row.
    if (sessao && sessao->qryConfig.isOpen() && !sessao->qryConfig.isEmpty()) {
        // The captions are replaced only when a session exists and its settings query is open with
        // a row; otherwise the placeholders stay.
        for (int i = 0; i < 14; ++i)
            CheckBox[i]->setText(sessao->qryConfig[QString::fromLatin1(kColunas[i])].asString());
    }
}

TfrmInqueritoConfig::~TfrmInqueritoConfig()
{
    if (frmInqueritoConfig == this)
        frmInqueritoConfig = nullptr;
}

QCheckBox* TfrmInqueritoConfig::CheckBoxDaRefeicao(int slot) const
{
    // Slots outside 0..13 give null; RefeicoesMarcadas asks only for 0..13.
    if (slot < 0 || slot >= 14)
        return nullptr;
    // Even slots are main meals and odd slots the extra after each: slot 4 gives index 2
    // (CheckBox3), and slot 5 gives 7 + 2 = 9 (CheckBox10).
    return CheckBox[slot % 2 == 0 ? slot / 2 : 7 + slot / 2];
}

std::array<bool, 14> TfrmInqueritoConfig::RefeicoesMarcadas() const
{
    std::array<bool, 14> marcadas{};
    for (int slot = 0; slot < 14; ++slot)
        marcadas[slot] = CheckBoxDaRefeicao(slot)->isChecked();
    return marcadas;
}

int TfrmInqueritoConfig::Dias() const
{
    return txtIncremento->value();
}

void TfrmInqueritoConfig::showEvent(QShowEvent* event)
{
    ui::Dialog::showEvent(event);
    // Only the first show restores, so later shows of the same object keep the boxes as the user
    // left them. m_restaurado also gates the store in done(), so a dialog closed before it was
    // ever shown does not overwrite the stored choices with its defaults.
    if (!m_restaurado) {
        m_restaurado = true;
        ui::runGuarded([this] { RestauraEscolhas(); });
        txtIncremento->setFocus();
    }
}

void TfrmInqueritoConfig::RestauraEscolhas()
{
    for (int i = 0; i < 14; ++i)
        CheckBox[i]->setChecked(ui::placementValue(kJanela, valorMarcado(i + 1), QStringLiteral("0")) == QLatin1String("1"));
    bool ok = false;
    const int dias = ui::placementValue(kJanela, kValorDias, QStringLiteral("1")).toInt(&ok);
    // A stored day count that is not an integer falls back to 1; an integer outside 1..7 is
    // clamped by the spin box range.
    txtIncremento->setValue(ok ? dias : 1);
}

void TfrmInqueritoConfig::GuardaEscolhas()
{
    for (int i = 0; i < 14; ++i)
        ui::setPlacementValue(kJanela, valorMarcado(i + 1), CheckBox[i]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    ui::setPlacementValue(kJanela, kValorDias, QString::number(txtIncremento->value()));
}

void TfrmInqueritoConfig::done(int result)
{
    // Kept whichever button closed the dialog; a store that cannot be
    // written shows the error box and the dialog still closes.
    if (m_restaurado)
        ui::runGuarded([this] { GuardaEscolhas(); });
    ui::Dialog::done(result);
}

void TfrmInqueritoConfig::btnConfirmarClick()
{
    if (txtIncremento->value() > 7 || txtIncremento->value() < 1) {
        ui::informacao(QStringLiteral("Quantidade de dias inválido. Deverá ser informado um número de 1 a 7."), this);
        txtIncremento->setFocus();
        return;
    }
    // Malformed weight text is reported by numberFieldsValid before the test for a value above
    // zero.
    if (!ui::numberFieldsValid({txtPeso}))
        return;
    // A weight of zero or an empty field is rejected here.
    if (!(txtPeso->value() > 0)) {
        ui::informacao(QStringLiteral("Peso do paciente inválido ou não informado."), this);
        txtPeso->setFocus();
        txtPeso->selectAll();
        return;
    }
    const std::array<bool, 14> marcadas = RefeicoesMarcadas();
    // At least one of the 14 meals must be ticked; focus then goes to CheckBox1.
    if (std::find(marcadas.begin(), marcadas.end(), true) == marcadas.end()) {
        ui::informacao(QStringLiteral("Impossível continuar. Deverá ser selecionada pelo menos uma refeição."), this);
        CheckBox[0]->setFocus();
        return;
    }
    // Closing through done() also stores the choices.
    done(Confirmado);
}

void TfrmInqueritoConfig::btnCancelarClick()
{
    done(Cancelado);
}
