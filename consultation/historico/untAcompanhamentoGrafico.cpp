/*
 * A dialog that charts one value over the patient's consultations. The opener fills Campo and
 * Titulo or an exam code. On the first non-spontaneous show, FormShow builds the statement through
 * Comando and opens datHistorico, then redraws the chart and the grid from it. The printout reads
 * the same query: its chart callback calls Pontos when the report is prepared, so it prints what
 * the window currently holds. A delegate sends every grid cell's painting to DadosDrawCell.
 */
#include "consultation/historico/untAcompanhamentoGrafico.h"

#include "app/comum/untImprimir.h"
#include "app/sessao/Sessao.h"
#include "app/comum/untRelatorioBase.h"
#include "calc/untFuncoes.h"
#include "consultation/DicasGrafico.h"
#include "consultation/historico/RelatorioHistorico.h"
#include "platform/report/QuerySource.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Placement.h"

#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

TfrmAcompanhamentoGrafico* frmAcompanhamentoGrafico = nullptr;

namespace {

const QString kFonte = QStringLiteral("datHistorico");
const QString kData = QStringLiteral("CON_DAT__");
const QString kIndice = QStringLiteral("INDICE");

// The grid's cells are painted by the window's DadosDrawCell.
class PintaCelula : public QStyledItemDelegate {
public:
    // The window is both the delegate's Qt parent and its painter, so the delegate is destroyed
    // along with the window.
    explicit PintaCelula(TfrmAcompanhamentoGrafico* janela) : QStyledItemDelegate(janela), m_janela(janela) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Saving and restoring stops the brush, pen and font that DadosDrawCell sets from carrying
        // over to the next cell painted.
        painter->save();
        m_janela->DadosDrawCell(*painter, index.column(), index.row(), option.rect);
        painter->restore();
    }

private:
    TfrmAcompanhamentoGrafico* m_janela;
};

} // namespace

TfrmAcompanhamentoGrafico::TfrmAcompanhamentoGrafico(QWidget* parent)
    : ui::Dialog(parent), datHistorico(sessao->TraBanco)
{
    setObjectName(QStringLiteral("frmAcompanhamentoGrafico"));
    setWindowTitle(QStringLiteral("Evolução Grafica"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    MontaTela();
    MontaModeloRelatorio();
    ui::connectClick(btnGrafico, this, &TfrmAcompanhamentoGrafico::btnGraficoClick);
    ui::centerOnScreen(this);
}

TfrmAcompanhamentoGrafico::~TfrmAcompanhamentoGrafico()
{
    // The global is cleared only when it still points at this instance, so destroying a different
    // instance leaves it alone.
    if (frmAcompanhamentoGrafico == this)
        frmAcompanhamentoGrafico = nullptr;
}

void TfrmAcompanhamentoGrafico::MontaTela()
{
    resize(822, 523);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    GraficoAndamento = new QChartView(new QChart, this);
    GraficoAndamento->setObjectName(QStringLiteral("GraficoAndamento"));
    GraficoAndamento->setRenderHint(QPainter::Antialiasing);
    GraficoAndamento->setInteractive(false);
    GraficoAndamento->chart()->legend()->hide();
    layout->addWidget(GraficoAndamento, 1);

    Dados = new QTableWidget(LinhasGrade, ColunasGrade, this);
    Dados->setObjectName(QStringLiteral("Dados"));
    Dados->horizontalHeader()->hide();
    Dados->verticalHeader()->hide();
    Dados->horizontalHeader()->setDefaultSectionSize(80);
    Dados->verticalHeader()->setDefaultSectionSize(20);
    Dados->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Dados->setSelectionMode(QAbstractItemView::NoSelection);
    Dados->setFocusPolicy(Qt::NoFocus);
    Dados->setItemDelegate(new PintaCelula(this));
    // The height is fixed to the 8 rows of 20 pixels plus the frame, so the grid never scrolls
    // vertically.
    Dados->setFixedHeight(LinhasGrade * 20 + 2 * Dados->frameWidth());
    // Every cell gets an item here, because MontaGrid calls item()->setText without checking for
    // null.
    for (int l = 0; l < LinhasGrade; ++l)
        for (int c = 0; c < ColunasGrade; ++c)
            Dados->setItem(l, c, new QTableWidgetItem);
    layout->addWidget(Dados);

    auto* barra = new QHBoxLayout;
    btnGrafico = ui::plainButton(QStringLiteral("btnGrafico"), QStringLiteral("Imprimir Acompanhamento Gráfico Atual"), this);
    barra->addStretch(1);
    barra->addWidget(btnGrafico);
    layout->addLayout(barra);
}

void TfrmAcompanhamentoGrafico::MontaModeloRelatorio()
{
    using namespace report;
    relatorio::Moldura m = relatorio::AplicaMoldura(frxGrafico, relatorio::VarianteMoldura::PaisagemGrafico);
    // The window's own rows: printing reads what the window shows.
    frxGrafico.addSource(kFonte, std::make_shared<QuerySource>(datHistorico, false));
    const double largura = frxGrafico.page().printableWidth();
    const double altura = frxGrafico.page().printableHeight() - m.yLivre - 9;
    // The lambda captures this and runs at preparation time, so it picks up the current Titulo and
    // rows; it depends on the window, which owns frxGrafico.
    frxGrafico.page().body().addBand(altura).addChart(0, 0, largura, altura, [this](QChart& chart, const Context&) {
        evolucao::Monta(chart, Pontos(), {.titulo = Titulo, .eixoHorizontal = QStringLiteral("Consultas"),
                                          .eixoVertical = QStringLiteral("Valores"), .linhaVermelha = true,
                                          .passoVertical = 5});
    }).setName(QStringLiteral("Chart1"));
}

void TfrmAcompanhamentoGrafico::showEvent(QShowEvent* event)
{
    ui::Dialog::showEvent(event);
    // Spontaneous shows, such as restoring a minimised window, do not count, and m_mostrado limits
    // the read to once per window.
    if (!event->spontaneous() && !m_mostrado) {
        m_mostrado = true;
        ui::runGuarded([this] { FormShow(); });
    }
}

// A built-in exam code takes priority over a custom one, and either takes priority over Campo;
// each ORDER BY matches the others.
QString TfrmAcompanhamentoGrafico::Comando() const
{
    if (CodigoExame > 0)
        return QStringLiteral("SELECT CON_DAT__, CEX_VAL__ AS INDICE, EXA_DES__ FROM CONSULTAS "
                              "JOIN CONSULTAS_EXAMES ON CON_COD__ = CEX_CON__ "
                              "JOIN EXAMES ON CEX_EXA__ = EXA_COD__ "
                              "WHERE CON_PAC__ = :PAC_COD__ AND CEX_EXA__ = :EXAME "
                              "ORDER BY CON_DAT__, CON_COD__");
    if (CodigoExameP > 0)
        return QStringLiteral("SELECT CON_DAT__, CEP_VAL__ AS INDICE, EXP_NOM__ FROM CONSULTAS "
                              "JOIN CONSULTAS_EXAMESP ON CON_COD__ = CEP_CON__ "
                              "JOIN EXAMESP ON CEP_EXA__ = EXP_COD__ "
                              "WHERE CON_PAC__ = :PAC_COD__ AND CEP_EXA__ = :EXAME "
                              "ORDER BY CON_DAT__, CON_COD__");
    // Campo is a column name, never a value: it enters the statement only
    // as one of the chart buttons' columns, spelled as the table spells it.
    const QString coluna = consulta::ColunaGrafico(Campo);
    // An empty statement makes FormShow leave datHistorico closed, so the chart and grid come out
    // empty and printing is refused.
    if (coluna.isEmpty())
        return {};
    return QStringLiteral("SELECT CON_DAT__, %1 AS INDICE FROM CONSULTAS WHERE CON_PAC__ = :PAC_COD__ "
                          "ORDER BY CON_DAT__, CON_COD__")
        .arg(coluna);
}

void TfrmAcompanhamentoGrafico::FormShow()
{
    // Closing first lets setSql replace the statement of an earlier open.
    datHistorico.close();
    const QString sql = Comando();
    if (!sql.isEmpty()) {
        datHistorico.setSql(sql);
        datHistorico.setParam(QStringLiteral("PAC_COD__"), historico::PacienteDaConsulta());
        // For an exam, the opener's title is dropped and the exam's name replaces it. With no
        // rows, the title stays empty.
        if (CodigoExame > 0 || CodigoExameP > 0) {
            datHistorico.setParam(QStringLiteral("EXAME"), CodigoExame > 0 ? CodigoExame : CodigoExameP);
            Titulo.clear();
        }
        datHistorico.open();
        if (CodigoExame > 0 || CodigoExameP > 0) {
            if (!datHistorico.isEmpty())
                Titulo = datHistorico.fieldAt(0, 2).asString();
        }
    }
    MontaGrafico();
    MontaGrid();
}

QList<evolucao::Ponto> TfrmAcompanhamentoGrafico::Pontos() const
{
    QList<evolucao::Ponto> pontos;
    if (!datHistorico.isOpen())
        return pontos;
    // Columns are looked up by name because the exam statements add a third column that the Campo
    // statement does not have.
    const int data = datHistorico.fieldIndex(kData);
    const int indice = datHistorico.fieldIndex(kIndice);
    for (int i = 0; i < datHistorico.recordCount(); ++i)
        pontos.append({datHistorico.fieldAt(i, data).asDate(), datHistorico.fieldAt(i, indice).asDouble()});
    return pontos;
}

void TfrmAcompanhamentoGrafico::MontaGrafico()
{
    evolucao::Monta(*GraficoAndamento->chart(), Pontos(), {.titulo = Titulo});
}

void TfrmAcompanhamentoGrafico::MontaGrid()
{
    // Every cell is blanked first, so a shorter reading does not leave dates from an earlier one.
    for (int l = 0; l < LinhasGrade; ++l)
        for (int c = 0; c < ColunasGrade; ++c)
            Dados->item(l, c)->setText(QString());
    if (!datHistorico.isOpen())
        return;
    const int data = datHistorico.fieldIndex(kData);
    const int indice = datHistorico.fieldIndex(kIndice);
    // 40 consultations fill the grid; the chart shows them all.
    const int n = std::min(datHistorico.recordCount(), ColunasGrade * LinhasGrade / 2);
    for (int j = 0; j < n; ++j) {
        // For example, consultation 13 goes to column 3, its date to row 2 and its value to row 3.
        const int coluna = j % ColunasGrade;
        const int linha = 2 * (j / ColunasGrade);
        Dados->item(linha, coluna)->setText(ui::formatDate(datHistorico.fieldAt(j, data).asDate()));
        Dados->item(linha + 1, coluna)->setText(historico::TextoColuna(datHistorico.fieldAt(j, indice)));
    }
}

void TfrmAcompanhamentoGrafico::DadosDrawCell(QPainter& Canvas, int ACol, int ARow, const QRect& Rect)
{
    const QTableWidgetItem* item = Dados->item(ARow, ACol);
    const QString texto = item ? item->text() : QString();
    QFont fonte = Dados->font();
    fonte.setBold(true);
    Canvas.setFont(fonte);
    // Even rows hold the dates that MontaGrid writes and odd rows hold the values under them, so
    // the row's parity picks the colours.
    if (ARow % 2 == 0) {
        Canvas.setBrush(QColor(0, 0, 128));
        Canvas.setPen(Qt::white);
        EscreveTextoCelula(Canvas, Rect, 2, texto);
    } else {
        Canvas.setBrush(QColor(166, 202, 240));
        Canvas.setPen(Qt::black);
        EscreveTextoCelula(Canvas, Rect, 1, texto);
    }
}

void TfrmAcompanhamentoGrafico::btnGraficoClick()
{
    // A closed query (no chart column) and a query with no rows give the same message.
    if (!datHistorico.isOpen() || datHistorico.isEmpty()) {
        ui::informacao(QStringLiteral("Não existe nenhuma Consulta."), this);
        return;
    }
    // The print dialog is created once and pointed at frxGrafico before each show, so it prints
    // this window's report.
    ui::createOnce(frmImprimir, this);
    frmImprimir->frxRelatorio = &frxGrafico;
    ui::showModal(frmImprimir);
}
