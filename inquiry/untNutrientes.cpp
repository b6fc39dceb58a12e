/*
 * Builds the nutrient distribution dialog: four one-row grids of nutrient sums and a panel of 21
 * reference comparisons, with one button choosing which panel is in front. The static MostraDia
 * and MostraMedia go through ui::createOnce on the global frmNutrientes, reopen the day query or
 * the mean query with the inquiry's code, and point dtsNutrientes at it. They then set the
 * report's day and refresh the comparisons before the modal show. Valores reads the current row of
 * dtsNutrientes, skipping nutrients that VerificaColunasComDados found in no food; the grid
 * models, the comparisons and the report all go through it.
 */
#include "inquiry/untNutrientes.h"

#include "app/sessao/Sessao.h"
#include "inquiry/untInquerito.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Placement.h"

#include <QAbstractTableModel>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTableView>
#include <QStyle>
#include <QVBoxLayout>

#include <functional>

// The instance the two entry points reuse; the destructor clears it when this instance is
// destroyed, so the next call builds a new one.
TfrmNutrientes* frmNutrientes = nullptr;

namespace {

// btnReferenciasClick decides which panel is in front by comparing the button's caption with
// kMostrarTodos, so these two strings must differ and match the captions set on the button.
const QString kMostrarReferencias = QStringLiteral("Mostrar Nutrientes com Referências");
const QString kMostrarTodos = QStringLiteral("Mostrar todos os Nutrientes");
const QString kFormatoGrade = QStringLiteral(" ,0.00;- ,0.00");

// One row of sums under the table's captions, for one grid.
class ModeloLinha : public QAbstractTableModel {
public:
    // Keeps no values: it holds a range of nutrients (inicio, quantidade) and a callback that
    // turns a nutrient index into cell text, so each repaint asks the callback again.
    ModeloLinha(nutrientes::Faixa faixa, std::function<QString(int)> texto, QObject* parent)
        : QAbstractTableModel(parent), m_faixa(faixa), m_texto(std::move(texto)) {}
    // A flat table with a single row; a valid parent means a child level, which has no rows.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 1; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_faixa.quantidade; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        // Column c shows nutrient inicio + c; for a range starting at 17, column 2 asks the
        // callback for nutrient 19.
        if (role == Qt::DisplayRole)
            return m_texto(m_faixa.inicio + index.column());
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        // The caption comes from nutrientes::Tabela for the same nutrient as the cell;
        // out-of-range sections and the vertical header get an empty value.
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_faixa.quantidade)
            return QString::fromUtf8(nutrientes::Tabela()[m_faixa.inicio + section].titulo);
        return {};
    }
    // Because the cells come from the callback, signalling the whole row as changed is what makes
    // the view query the new values; AtualizaGrades calls it after the data source changes.
    void atualiza() { emit dataChanged(index(0, 0), index(0, m_faixa.quantidade - 1)); }

private:
    nutrientes::Faixa m_faixa;
    std::function<QString(int)> m_texto;
};

// Works on a copy of the edit's palette, setting the background (Base) and text colours, then
// assigns it back.
void pinta(QLineEdit* e, const QColor& fundo, const QColor& letra)
{
    QPalette p = e->palette();
    p.setColor(QPalette::Base, fundo);
    p.setColor(QPalette::Text, letra);
    e->setPalette(p);
}

} // namespace

// Built once on first call. Position i is reference i + 1 for dri::Compara and sets the panel cell
// (column i / 7, row i % 7); fator multiplies the sum before the comparison.
const std::array<TfrmNutrientes::Referencia, dri::QtdReferencias>& TfrmNutrientes::Referencias()
{
    static const std::array<Referencia, dri::QtdReferencias> r{{
        {"Proteínas (g):", "INP_PRO__", 1},
        {"Fósforo (mg):", "INP_FOS__", 1},
        {"Zinco (mg):", "INP_ZIN__", 1},
        {"Selênio (ug):", "INP_SEL__", 1000},
        {"Tiamina (mg):", "INP_TIA__", 1},
        {"Vit. B6 (mg):", "INP_VB6__", 1},
        {"Vit. A (ug):", "INP_VAR__", 1},
        {"Carboidrato (g):", "INP_GLI__", 1},
        {"Magnésio (mg):", "INP_MAG__", 1},
        {"Cobre (ug):", "INP_COB__", 1000},
        {"Iodo (ug):", "INP_IOD__", 1},
        {"Riboflavina (mg):", "INP_RIB__", 1},
        {"Ácido Fólico (ug):", "INP_FOL__", 1},
        {"Vit. D (ug):", "INP_VTD__", 0.025},
        {"Cálcio (mg):", "INP_CAL__", 1},
        {"Ferro (mg):", "INP_FER__", 1},
        {"Molibidênio (ug):", "INP_MOL__", 1},
        {"Vit. C (mg):", "INP_VTC__", 1},
        {"Niacina (mg):", "INP_NIA__", 1},
        {"Vit. B12 (ug):", "INP_B12__", 1},
        {"Vit. E (mg):", "INP_VTE__", 1},
    }};
    return r;
}

// Both queries are bound to sessao->TraBanco with the SQL from nutrientes but are not opened here;
// the entry points open one of them.
TfrmNutrientes::TfrmNutrientes(TfrmInquerito* inquerito)
    : ui::Dialog(inquerito),
      datNutrientes(sessao->TraBanco, nutrientes::SqlDoDia()),
      datNutrientesM(sessao->TraBanco, nutrientes::SqlDaMedia()),
      m_inquerito(inquerito)
{
    setObjectName(QStringLiteral("frmNutrientes"));
    setWindowTitle(QStringLiteral("Distribuição de Nutrientes"));
    // No close box: "Fechar" closes it.
    setCloseBox(false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    MontaTela();
    ui::keepPlacement(this, ui::KeepPosition);

    // The reference tables are constants; then what the inquiry window shows.
    if (m_inquerito) {
        // Without an inquiry window the sex stays empty and the age and weight stay 0.
        SexoPaciente = m_inquerito->txtSexo->text();
        // An age text that does not parse as an integer becomes 0.
        IdadePaciente = int(ui::parseInteger(m_inquerito->txtIdadeP->text()).value_or(0));
        // The weight is taken only when datHistorico is open and has a row; otherwise it is 0.
        PesoPaciente = m_inquerito->datHistorico.isOpen() && !m_inquerito->datHistorico.isEmpty()
                           ? m_inquerito->datHistorico[QStringLiteral("INQ_PES__")].asDouble() : 0.0;
        NomePaciente = m_inquerito->txtNome->text();
    }
    // Must run before Valores is used: m_temDados starts all false, and every nutrient would
    // otherwise have no value. MontaRelatorio comes after, and its loaders call Valores when the
    // report is prepared.
    VerificaColunasComDados();
    MontaRelatorio();
}

TfrmNutrientes::~TfrmNutrientes()
{
    if (frmNutrientes == this)
        frmNutrientes = nullptr;
}

void TfrmNutrientes::MontaTela()
{
    // The width is fixed; the height may grow.
    setFixedWidth(992);
    setMinimumHeight(357);
    resize(992, 357);
    // The sums panel and the references panel share the space with stretch 1 and only one of them
    // is visible at a time; the buttons sit below.
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(6, 6, 6, 6);
    raiz->setSpacing(6);

    // ---- All 67 sums
    pnlNutrientes = new QFrame(this);
    pnlNutrientes->setObjectName(QStringLiteral("pnlNutrientes"));
    pnlNutrientes->setFrameShape(QFrame::StyledPanel);
    auto* v = new QVBoxLayout(pnlNutrientes);
    v->setContentsMargins(4, 4, 4, 4);
    v->setSpacing(6);
    // One grid per range in nutrientes::Grades. The model is parented to its grid, and its
    // callback calls Valores for every cell it asks for, re-reading the whole row each time.
    for (int g = 0; g < 4; ++g) {
        auto* grade = new QTableView(pnlNutrientes);
        grade->setObjectName(QStringLiteral("grdNutrientes%1").arg(g + 1));
        auto* modelo = new ModeloLinha(nutrientes::Grades[g], [this](int i) {
            const auto valores = Valores();
            return valores[i] ? ui::formatFloat(kFormatoGrade, *valores[i]) : QString();
        }, grade);
        ui::setupReadOnlyGrid(grade, modelo);
        // Each column as wide as its caption and its value (four- and
        // five-digit sums show whole), the last one taking what is left;
        // a grid wider than the window scrolls.
        grade->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        grade->horizontalHeader()->setStretchLastSection(true);
        grade->verticalHeader()->setDefaultSectionSize(20);
        // Room for the header, one row and a horizontal scroll bar, so a grid that scrolls still
        // shows its row.
        grade->setFixedHeight(grade->horizontalHeader()->sizeHint().height() + 24
                              + grade->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
        grade->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grade->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        grdNutrientes[g] = grade;
        v->addWidget(grade);
    }
    v->addStretch(1);
    raiz->addWidget(pnlNutrientes, 1);

    // ---- The 21 references: three columns of seven
    pnlReferencias = new QFrame(this);
    pnlReferencias->setObjectName(QStringLiteral("pnlReferencias"));
    pnlReferencias->setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(pnlReferencias);
    g->setContentsMargins(8, 6, 8, 6);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(4);
    // Reference i goes in group i / 7, row i % 7, each group taking three layout columns (label,
    // value, result); for example, i = 9 lands in row 2, layout columns 3 to 5.
    for (int i = 0; i < dri::QtdReferencias; ++i) {
        const int coluna = i / 7, linha = i % 7;
        auto* l = new QLabel(QString::fromUtf8(Referencias()[i].rotulo), pnlReferencias);
        l->setObjectName(QStringLiteral("lblReferencia%1").arg(i + 1));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* valor = new QLineEdit(pnlReferencias);
        valor->setObjectName(QStringLiteral("txtValor%1").arg(i + 1));
        valor->setAlignment(Qt::AlignRight);
        ui::setEditable(valor, false);
        valor->setFixedWidth(90);
        auto* resultado = new QLineEdit(pnlReferencias);
        resultado->setObjectName(QStringLiteral("txtResultado%1").arg(i + 1));
        resultado->setAlignment(Qt::AlignCenter);
        resultado->setReadOnly(true);
        resultado->setFixedWidth(100);
        QFont f = resultado->font();
        f.setBold(true);
        resultado->setFont(f);
        lblReferencia[i] = l;
        txtValor[i] = valor;
        txtResultado[i] = resultado;
        g->addWidget(l, linha, coluna * 3);
        g->addWidget(valor, linha, coluna * 3 + 1);
        g->addWidget(resultado, linha, coluna * 3 + 2);
    }
    // Starts with the sums in front, which matches the button's first caption kMostrarReferencias.
    pnlReferencias->hide();
    raiz->addWidget(pnlReferencias, 1);

    auto* botoes = new QHBoxLayout;
    btnReferencias = ui::smallButton(QStringLiteral("btnReferencias"), kMostrarReferencias, this, 32);
    btnImprimir = ui::smallButton(QStringLiteral("btnImprimir"), QStringLiteral("Imprimir"), this, 32);
    btnFechar = ui::smallButton(QStringLiteral("btnFechar"), QStringLiteral("Fechar"), this, 32);
    btnReferencias->setMinimumWidth(260);
    botoes->addWidget(btnReferencias);
    botoes->addStretch(1);
    botoes->addWidget(btnImprimir);
    botoes->addWidget(btnFechar);
    raiz->addLayout(botoes);

    ui::connectClick(btnReferencias, this, &TfrmNutrientes::btnReferenciasClick);
    ui::connectClick(btnImprimir, this, &TfrmNutrientes::btnImprimirClick);
    ui::connectClick(btnFechar, this, &TfrmNutrientes::btnFecharClick);
}

// Field i of the first row is read as the count for nutrient i, so the statement's column order
// must follow nutrientes::Tabela. With no row, every nutrient is marked as not carried.
void TfrmNutrientes::VerificaColunasComDados()
{
    // Once: a nutrient that no food carries is not measured, and showing it
    // as 0 would read as a deficiency.
    db::Query q(sessao->TraBanco, nutrientes::SqlDeColunasComDados());
    q.open();
    for (int i = 0; i < nutrientes::QtdNutrientes; ++i)
        m_temDados[i] = !q.isEmpty() && q.field(i).asInt64() > 0;
}

// Nutrients not carried stay empty. Carried ones are read by their sum column from dtsNutrientes,
// which may be null, closed or empty.
std::array<std::optional<double>, nutrientes::QtdNutrientes> TfrmNutrientes::Valores() const
{
    std::array<std::optional<double>, nutrientes::QtdNutrientes> v{};
    const bool temLinha = dtsNutrientes && dtsNutrientes->isOpen() && !dtsNutrientes->isEmpty();
    for (int i = 0; i < nutrientes::QtdNutrientes; ++i) {
        if (!m_temDados[i])
            continue;
        // An empty sum, and a mean without any entry, count as 0.
        v[i] = temLinha ? dtsNutrientes->field(nutrientes::Tabela()[i].colunaSoma()).asDouble() : 0.0;
    }
    return v;
}

// Relies on each grid's model being the ModeloLinha set in MontaTela.
void TfrmNutrientes::AtualizaGrades()
{
    for (QTableView* g : grdNutrientes)
        static_cast<ModeloLinha*>(g->model())->atualiza();
}

// Keeps the member and the report variable DIAINQ in step; the report's title shows the mean
// caption for 0.
void TfrmNutrientes::setDiaInquerito(int dia)
{
    m_diaInquerito = dia;
    frxNutrientes.setVariable(QStringLiteral("DIAINQ"), dia);
}

// The base class handles the event first. Each time the window becomes active, the grids and
// comparisons are recomputed inside ui::runGuarded, so they follow any change made while another
// window was in front.
bool TfrmNutrientes::event(QEvent* e)
{
    const bool r = ui::Dialog::event(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        ui::runGuarded([this] { AtualizaReferencias(); });
    return r;
}

// Centring happens only on the first show and only when no NormPos value is stored for this
// window. For example, with a screen centre of (960, 520) and a window centre of (496, 178), the
// window moves to (464, 342).
void TfrmNutrientes::showEvent(QShowEvent* e)
{
    // Centred on the screen until a position is stored.
    const bool guardada = !ui::placementValue(objectName(), QStringLiteral("NormPos")).isEmpty();
    ui::Dialog::showEvent(e);
    if (!m_mostrado) {
        m_mostrado = true;
        if (!guardada)
            if (QScreen* s = QGuiApplication::primaryScreen())
                move(s->availableGeometry().center() - rect().center());
    }
}

// dri::Compara takes the patient's sex, age and weight with intake x; its text goes into edit and
// its two colours are applied through pinta.
void TfrmNutrientes::CalculaRefDRI(int indice, QLineEdit* edit, double x)
{
    const dri::Resultado r = dri::Compara(indice, SexoPaciente, IdadePaciente, PesoPaciente, x);
    edit->setText(r.texto);
    pinta(edit, r.fundo, r.letra);
}

// Grids first, then each reference: its sum column name is looked up as a nutrient index, and an
// unknown name or a nutrient without a value shows "SEM DADOS".
void TfrmNutrientes::AtualizaReferencias()
{
    AtualizaGrades();
    const auto valores = Valores();
    for (int i = 0; i < dri::QtdReferencias; ++i) {
        const Referencia& ref = Referencias()[i];
        const int n = nutrientes::IndiceDaSoma(QString::fromLatin1(ref.soma));
        if (n < 0 || !valores[n]) {
            // Not carried by the food table: nothing to compare.
            txtValor[i]->clear();
            txtResultado[i]->setText(QStringLiteral("SEM DADOS"));
            pinta(txtResultado[i], ui::corInaAtiva(), Qt::black);
            continue;
        }
        // For example, a selenium sum of 0.05 with factor 1000 gives x = 50, shown as 50.00 and
        // compared as reference i + 1.
        const double x = *valores[n] * ref.fator;
        txtValor[i]->setText(ui::formatFloat(QStringLiteral("#,##0.00"), x));
        CalculaRefDRI(i + 1, txtResultado[i], x);
    }
}

// The button's caption records which panel is in front; each click swaps the panels and the
// caption.
void TfrmNutrientes::btnReferenciasClick()
{
    if (btnReferencias->text() != kMostrarTodos) {
        pnlNutrientes->hide();
        pnlReferencias->show();
        btnReferencias->setText(kMostrarTodos);
    } else {
        pnlNutrientes->show();
        pnlReferencias->hide();
        btnReferencias->setText(kMostrarReferencias);
    }
}

// Closes the modal dialog; the instance itself stays in frmNutrientes for the next call.
void TfrmNutrientes::btnFecharClick()
{
    done(QDialog::Accepted);
}

// ---------------------------------------------------------------------------
// The ways in
// ---------------------------------------------------------------------------

void TfrmNutrientes::MostraDia(TfrmInquerito* inquerito, int dia)
{
    // Closing first lets the new parameters take effect when the query is reopened. With day 3 the
    // caption ends in "DIA 03".
    TfrmNutrientes* n = ui::createOnce(frmNutrientes, inquerito);
    n->datNutrientes.close();
    n->datNutrientes.setParam(QStringLiteral("INQ_COD__"), inquerito->CodigoInquerito);
    n->datNutrientes.setParam(QStringLiteral("INP_DIA__"), dia);
    n->datNutrientes.open();
    n->dtsNutrientes = &n->datNutrientes;
    n->setDiaInquerito(dia);
    n->setWindowTitle(QStringLiteral("Distribuição de Nutrientes - DIA 0%1").arg(dia));
    // Refreshed before the modal show so the first paint has this day's values.
    n->AtualizaReferencias();
    ui::showModal(n);
}

// Same path as MostraDia with the mean query, which takes only the inquiry code; day 0 selects the
// mean caption in the report.
void TfrmNutrientes::MostraMedia(TfrmInquerito* inquerito)
{
    TfrmNutrientes* n = ui::createOnce(frmNutrientes, inquerito);
    n->datNutrientesM.close();
    n->datNutrientesM.setParam(QStringLiteral("INQ_COD__"), inquerito->CodigoInquerito);
    n->datNutrientesM.open();
    n->dtsNutrientes = &n->datNutrientesM;
    n->setDiaInquerito(0);
    n->setWindowTitle(QStringLiteral("Distribuição de Nutrientes - MÉDIA DO CONSUMO DÁRIO DOS NUTRIENTES"));
    n->AtualizaReferencias();
    ui::showModal(n);
}
