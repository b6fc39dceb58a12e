/*
 * Builds a display-only reference wizard for the pregnant patient's nutritional follow-up, with
 * three pages. The first explains how expected weight gain is worked out, the second shows the
 * BMI-by-gestational-week table, and the third lists the sources consulted. The constructor calls
 * MontaTela, which sizes the window and adds the pages, all with the same Back, Next and Fechar
 * buttons. The text panels are QuadroTexto widgets that paint their own heading and paragraphs.
 * MontaTabela fills tblIMC from the static rows of TabelaIMC, so it has to run after tblIMC has
 * been created.
 */
#include "consultation/gestante/untSeguimento.h"

#include "platform/ui/Formats.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Wizard.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QTableWidget>
#include <QVBoxLayout>

// Global handle, cleared by the destructor only when it points at the instance being destroyed.
TfrmSeguimento* frmSeguimento = nullptr;

namespace {

// Serves both as the window title and as the title of every wizard page.
const QString kTitulo = QStringLiteral("Seguimento Nutrológico da Gestante");

// The pages' pictures: a framed panel with a heading and paragraphs,
// drawn by the program itself.
class QuadroTexto : public QWidget {
public:
    QuadroTexto(const QString& titulo, const QStringList& paragrafos, QWidget* parent)
        : QWidget(parent), m_titulo(titulo), m_paragrafos(paragrafos)
    {
        setMinimumSize(260, 200);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The 2 px inset keeps the 1.5 px outline, which is drawn centred on the path, inside the
        // widget.
        const QRectF caixa = QRectF(rect()).adjusted(2, 2, -2, -2);
        QPainterPath contorno;
        contorno.addRoundedRect(caixa, 8, 8);
        p.fillPath(contorno, QColor(245, 248, 255));
        p.setPen(QPen(QColor(0, 0, 128), 1.5));
        p.drawPath(contorno);

        // The text area sits 14 px in from the sides and 10 px from the top and bottom of the
        // frame.
        const QRectF area = caixa.adjusted(14, 10, -14, -10);
        QFont fonte = font();
        fonte.setPointSizeF(fonte.pointSizeF() + 2);
        fonte.setBold(true);
        p.setFont(fonte);
        p.setPen(QColor(0, 0, 128));
        QRectF usado;
        // The heading's actual wrapped bounds are returned in usado, so the first paragraph starts
        // 8 px below the heading however many lines it wrapped to.
        p.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_titulo, &usado);
        double y = usado.bottom() + 8;
        p.setFont(font());
        p.setPen(Qt::black);
        for (const QString& paragrafo : m_paragrafos) {
            const QRectF resto(area.left(), y, area.width(), area.bottom() - y);
            // Once the area is used up, the remaining paragraphs are skipped rather than drawn
            // past the bottom of the frame.
            if (resto.height() <= 0)
                break;
            p.drawText(resto, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, paragrafo, &usado);
            // Each paragraph starts 6 px below the previous one's drawn bounds.
            y = usado.bottom() + 6;
        }
    }

private:
    QString m_titulo;
    QStringList m_paragrafos;
};

// Formats a threshold with exactly one decimal, so a value of 20 still shows its decimal digit, as
// in the table's other cells.
QString umaCasa(double v)
{
    return ui::formatFloat(QStringLiteral("0.0"), v);
}

} // namespace

// The rows are built on the first call and shared by every later caller. Each row holds the week
// followed by the six thresholds in FaixaSemana's order. For week 6 that means: low weight up to
// 19.9, adequate from 20.0 to 24.9, overweight from 25.0 to 30.0, and obesity from 30.1. Weeks 7
// and 9 have no row, which the help text covers.
const QList<TfrmSeguimento::FaixaSemana>& TfrmSeguimento::TabelaIMC()
{
    static const QList<FaixaSemana> tabela = {
        {6, 19.9, 20.0, 24.9, 25.0, 30.0, 30.1},  {8, 20.1, 20.2, 25.0, 25.1, 30.1, 30.2},
        {10, 20.2, 20.3, 25.2, 25.3, 30.2, 30.3}, {11, 20.3, 20.4, 25.3, 25.4, 30.3, 30.4},
        {12, 20.4, 20.5, 25.4, 25.5, 30.3, 30.4}, {13, 20.6, 20.7, 25.6, 25.7, 30.4, 30.5},
        {14, 20.7, 20.8, 25.7, 25.8, 30.5, 30.6}, {15, 20.8, 20.9, 25.8, 25.9, 30.6, 30.7},
        {16, 21.0, 21.1, 25.9, 26.0, 30.7, 30.8}, {17, 21.1, 21.2, 26.0, 26.1, 30.8, 30.9},
        {18, 21.2, 21.3, 26.1, 26.2, 30.9, 31.0}, {19, 21.4, 21.5, 26.2, 26.3, 30.9, 31.0},
        {20, 21.5, 21.6, 26.3, 26.4, 31.0, 31.1}, {21, 21.7, 21.8, 26.4, 26.5, 31.1, 31.2},
        {22, 21.8, 21.9, 26.6, 26.7, 31.2, 31.3}, {23, 22.0, 22.1, 26.8, 26.9, 31.3, 31.4},
        {24, 22.2, 22.3, 26.9, 27.0, 31.5, 31.6}, {25, 22.4, 22.5, 27.0, 27.1, 31.6, 31.7},
        {26, 22.6, 22.7, 27.2, 27.3, 31.7, 31.8}, {27, 22.7, 22.8, 27.3, 27.4, 31.8, 31.9},
        {28, 22.9, 23.0, 27.5, 27.6, 31.9, 32.0}, {29, 23.1, 23.2, 27.6, 27.7, 32.0, 32.1},
        {30, 23.3, 23.4, 27.8, 27.9, 32.1, 32.2}, {31, 23.4, 23.5, 27.9, 28.0, 32.2, 32.3},
        {32, 23.6, 23.7, 28.0, 28.1, 32.3, 32.4}, {33, 23.8, 23.9, 28.1, 28.2, 32.4, 32.5},
        {34, 23.9, 24.0, 28.3, 28.4, 32.5, 32.6}, {35, 24.1, 24.2, 28.4, 28.5, 32.6, 32.7},
        {36, 24.2, 24.3, 28.5, 28.6, 32.7, 32.8}, {37, 24.4, 24.5, 28.7, 28.8, 32.8, 32.9},
        {38, 24.5, 24.6, 28.8, 28.9, 32.9, 33.0}, {39, 24.7, 24.8, 28.9, 29.0, 33.0, 33.1},
        {40, 24.9, 25.0, 29.1, 29.2, 33.1, 33.2}, {41, 25.0, 25.1, 29.2, 29.3, 33.2, 33.3},
        {42, 25.0, 25.1, 29.2, 29.3, 33.2, 33.3},
    };
    return tabela;
}

TfrmSeguimento::TfrmSeguimento(QWidget* parent) : ui::Dialog(parent)
{
    setObjectName(QStringLiteral("frmSeguimento"));
    setWindowTitle(kTitulo);
    // No title-bar buttons: "&Fechar" closes it.
    setCloseBox(false);
    // MontaTela resizes the window first, so the centring is done at its final size.
    MontaTela();
    ui::centerOnScreen(this);
}

TfrmSeguimento::~TfrmSeguimento()
{
    if (frmSeguimento == this)
        frmSeguimento = nullptr;
}

void TfrmSeguimento::MontaTela()
{
    resize(831, 445);
    JvWizard1 = new ui::Wizard(this);
    JvWizard1->setObjectName(QStringLiteral("JvWizard1"));
    // With the close box removed, this renamed Cancel button is the way to close the window.
    JvWizard1->setButtonCaption(ui::WizardButton::Cancel, QStringLiteral("&Fechar"));
    // All three pages show the same three buttons.
    const ui::WizardButtons botoes = ui::WizardButton::Back | ui::WizardButton::Next | ui::WizardButton::Cancel;

    pagDados = JvWizard1->addPage(QStringLiteral("pagDados"), kTitulo, QStringLiteral("Dados Gerais"));
    pagDados->setCaption(QStringLiteral("Dados Gerais"));
    pagDados->setVisibleButtons(botoes);
    auto* l1 = new QVBoxLayout(pagDados);
    // The panel text is fixed and computes nothing. Its worked example agrees with itself: 1.60² =
    // 2.56, times 22.5 gives 57.60, and 20 % of that is 11.52.
    l1->addWidget(new QuadroTexto(
        QStringLiteral("Como o acompanhamento calcula o ganho de peso"),
        {QStringLiteral("1. A estatura é informada em metros (por exemplo, 1,60), com o peso pré-gravídico (PPG) em Kg."),
         QStringLiteral("2. Peso ideal pré-gravídico: PIPG = 22,5 × estatura². Para 1,60 m, PIPG = 22,5 × 2,56 = 57,60 Kg."),
         QStringLiteral("3. Ganho de peso esperado para toda a gestação: GP = 20% do PIPG. Para 1,60 m, GP = 11,52 Kg."),
         QStringLiteral("4. Cada semana, de 0 a 40, recebe a sua parcela do GP (coluna \"GP Esp. (%)\"): nenhuma nas "
                        "semanas 0 a 4, metade na semana 24 e o GP inteiro na semana 40. O ganho esperado da semana, "
                        "em Kg, é essa parcela × GP ÷ 100."),
         QStringLiteral("5. Na coluna \"GP Real\" digite, a cada semana de consulta, quanto a gestante ganhou (em Kg) "
                        "desde o peso pré-gravídico. O gráfico compara a linha REAL com a ESPERADO; semanas sem "
                        "ganho real digitado não entram na linha REAL.")},
        pagDados));

    pagTabela = JvWizard1->addPage(QStringLiteral("pagTabela"), kTitulo, QStringLiteral("Tabela de Referência"));
    pagTabela->setCaption(QStringLiteral("Tabela de Referência"));
    pagTabela->setVisibleButtons(botoes);
    auto* l2 = new QHBoxLayout(pagTabela);
    tblIMC = new QTableWidget(pagTabela);
    tblIMC->setObjectName(QStringLiteral("tblIMC"));
    // tblIMC must already exist here, because MontaTabela uses it without checking.
    MontaTabela();
    // The table and the reading guide share the page width in a 3 to 2 ratio.
    l2->addWidget(tblIMC, 3);
    l2->addWidget(new QuadroTexto(
                      QStringLiteral("Como ler a tabela"),
                      {QStringLiteral("Calcule o IMC atual da gestante: peso atual (Kg) ÷ estatura² (m)."),
                       QStringLiteral("Procure a linha da semana gestacional. A coluna em que o IMC se encaixa dá o "
                                      "estado nutricional: Baixo Peso (IMC até o valor), Adequado ou Sobrepeso (IMC "
                                      "entre os dois valores), Obesidade (IMC a partir do valor)."),
                       QStringLiteral("Semana que não está na tabela (7 ou 9): use a semana anterior.")},
                      pagTabela),
                  2);

    // The reference page, which only shows static citations.
    pagMaterial = JvWizard1->addPage(QStringLiteral("pagMaterial"), kTitulo, QStringLiteral("Material Consultado"));
    pagMaterial->setCaption(QStringLiteral("Material Consultado"));
    pagMaterial->setVisibleButtons(botoes);
    auto* l3 = new QVBoxLayout(pagMaterial);
    l3->addWidget(new QuadroTexto(
        QStringLiteral("Material consultado"),
        {QStringLiteral("Estado nutricional pelo IMC por semana gestacional (tabela da página anterior):"),
         QStringLiteral("ATALAH, E.; CASTILLO, C.; CASTRO, R.; ALDEA, A. Propuesta de un nuevo estándar de evaluación "
                        "nutricional en embarazadas. Revista Médica de Chile, v. 125, n. 12, p. 1429-1436, 1997."),
         QStringLiteral("Curva adotada pelo Ministério da Saúde do Brasil na avaliação do estado nutricional da "
                        "gestante: BRASIL. Ministério da Saúde. Atenção ao pré-natal de baixo risco. Cadernos de "
                        "Atenção Básica, n. 32. Brasília: Ministério da Saúde, 2012."),
         QStringLiteral("O ganho esperado (20% do peso ideal pré-gravídico, distribuído semana a semana) é o cálculo "
                        "do próprio acompanhamento; a avaliação de cada gestante cabe ao profissional.")},
        pagMaterial));
}

void TfrmSeguimento::MontaTabela()
{
    // Each header splits over two lines at the '\n'. The five headers match the five cells built
    // per row below.
    const QStringList cabecalhos = {
        QStringLiteral("Semana\nGestacional"), QStringLiteral("Baixo Peso\nIMC"), QStringLiteral("Adequado\nIMC entre"),
        QStringLiteral("Sobrepeso\nIMC entre"), QStringLiteral("Obesidade\nIMC")};
    const QList<FaixaSemana>& tabela = TabelaIMC();
    tblIMC->setColumnCount(cabecalhos.size());
    tblIMC->setRowCount(tabela.size());
    tblIMC->setHorizontalHeaderLabels(cabecalhos);
    tblIMC->verticalHeader()->hide();
    // The table is read-only, with no editing, selection or keyboard focus.
    tblIMC->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblIMC->setSelectionMode(QAbstractItemView::NoSelection);
    tblIMC->setFocusPolicy(Qt::NoFocus);
    tblIMC->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Rows are 20 px tall so that all 35 weeks stay compact.
    tblIMC->verticalHeader()->setDefaultSectionSize(20);
    // Separates the two ends of a range inside a single cell. For week 6 the adequate cell reads
    // 20.0 and 24.9 with three spaces between them, in umaCasa's formatting.
    const QString entre = QStringLiteral("   ");
    for (int r = 0; r < tabela.size(); ++r) {
        const FaixaSemana& f = tabela[r];
        // Low weight and obesity each show a single limit, while adequate and overweight each show
        // their lower and upper bounds.
        const QStringList celulas = {QString::number(f.semana), umaCasa(f.baixoPesoAte),
                                     umaCasa(f.adequadoDe) + entre + umaCasa(f.adequadoAte),
                                     umaCasa(f.sobrepesoDe) + entre + umaCasa(f.sobrepesoAte), umaCasa(f.obesidadeDe)};
        for (int c = 0; c < celulas.size(); ++c) {
            auto* item = new QTableWidgetItem(celulas[c]);
            item->setTextAlignment(Qt::AlignCenter);
            tblIMC->setItem(r, c, item);
        }
    }
}
