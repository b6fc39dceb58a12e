/*
 * Turns two fixed age tables, ages 3 to 18 with one for each sex, into TabelaReferencia values and
 * shows them in TfrmGetTabela, a TfrmTabelaReferencia that marks one kcal cell in red. tabelaGet
 * builds each table once into a function-local static, so the reference the base window keeps
 * stays valid for the program's life. In the choosable windows the constructor installs the window
 * as event filter on the kcal cells. A left press then runs through eventFilter to SelecionaCelula
 * and Pinta, and btnSairClick copies the marked level and number into frmConsultas before closing
 * with Accepted. The display-only windows get the same grid and the red starting cell but ignore
 * clicks and write nothing.
 */
#include "consultation/avaliacao/untGetTabelas.h"

#include "consultation/untConsultas.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Placement.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace consulta {

namespace {

// One row: age, reference weight and height, kcal/day at the four levels.
struct LinhaGet {
    // Weight and height are kept as text with a decimal comma so they show exactly as written;
    // only the age and the four kcal values are numbers.
    int idade;
    const char* peso;
    const char* altura;
    // One value per activity level, index 0 to 3, which lands in grid column PrimeiraColunaKcal
    // plus the index, so columns 3 to 6.
    int kcal[4];
};

// Row index 0 is age 3. When a stored value appears in more than one row of its column, the
// window's opening search picks the first of them.
constexpr LinhaGet kMeninos[] = {
    {3, "14,3", "0,95", {1162, 1324, 1485, 1683}},  {4, "16,2", "1,02", {1215, 1390, 1566, 1783}},
    {5, "18,4", "1,09", {1275, 1466, 1658, 1894}},  {6, "20,7", "1,15", {1328, 1535, 1742, 1997}},
    {7, "23,1", "1,22", {1393, 1617, 1840, 2115}},  {8, "25,6", "1,28", {1453, 1692, 1931, 2225}},
    {9, "28,6", "1,34", {1530, 1787, 2043, 2359}},  {10, "31,9", "1,39", {1601, 1875, 2149, 2486}},
    {11, "35,9", "1,44", {1691, 1985, 2279, 2640}}, {12, "40,5", "1,49", {1798, 2113, 2428, 2817}},
    {13, "45,6", "1,56", {1935, 2276, 2618, 3038}}, {14, "51,0", "1,64", {2090, 2459, 2829, 3283}},
    {15, "56,3", "1,70", {2223, 2618, 3013, 3499}}, {16, "60,9", "1,74", {2320, 2736, 3152, 3663}},
    {17, "64,6", "1,75", {2366, 2796, 3226, 3754}}, {18, "67,2", "1,76", {2383, 2823, 3263, 3804}},
};

constexpr LinhaGet kMeninas[] = {
    {3, "13,9", "0,94", {1080, 1243, 1395, 1649}},  {4, "15,8", "1,01", {1133, 1310, 1475, 1750}},
    {5, "17,9", "1,08", {1189, 1379, 1557, 1854}},  {6, "20,2", "1,15", {1247, 1451, 1642, 1961}},
    {7, "22,8", "1,21", {1298, 1515, 1719, 2058}},  {8, "25,6", "1,28", {1360, 1593, 1810, 2173}},
    {9, "29,0", "1,33", {1415, 1660, 1890, 2273}},  {10, "32,9", "1,38", {1470, 1729, 1972, 2376}},
    {11, "37,2", "1,44", {1538, 1813, 2071, 2500}}, {12, "41,6", "1,51", {1617, 1909, 2183, 2640}},
    {13, "45,8", "1,57", {1684, 1992, 2281, 2762}}, {14, "49,4", "1,60", {1718, 2036, 2334, 2831}},
    {15, "52,0", "1,62", {1731, 2057, 2362, 2870}}, {16, "53,9", "1,63", {1729, 2059, 2368, 2883}},
    {17, "55,1", "1,63", {1710, 2042, 2353, 2871}}, {18, "56,2", "1,63", {1690, 2024, 2336, 2858}},
};

const QString kCaptionMasculino =
    QStringLiteral("Selko - Gasto Energético Total em Crianças e Adolecentes do sexo Masculino");
const QString kCaptionFeminino =
    QStringLiteral("Selko - Gasto Energético Total em Crianças e Adolecentes do sexo Feminino");

// Here escolhivel only chooses the button caption; whether clicks select is decided by the bool
// the window constructor receives, and each pair of accessor and window passes the same value to
// both.
template <std::size_t N>
TabelaReferencia tabelaGet(const char* nome, const QString& caption, const LinhaGet (&linhas)[N], bool escolhivel)
{
    TabelaReferencia t;
    t.nome = QString::fromLatin1(nome);
    t.caption = caption;
    // Seven columns: age, weight, height, then the four levels; each row built below has exactly
    // seven cells to match.
    t.colunas = 7;
    // Three heading rows: the first three headings span rows 0 and 1, and the energy heading spans
    // columns 3 to 6. The deepest heading therefore ends at row 2, and the base window starts the
    // body at grid row 3.
    t.cabecalhos = {
        {0, 0, 2, 1, QStringLiteral("IDADE")},
        {0, 1, 2, 1, QStringLiteral("PESO")},
        {0, 2, 2, 1, QStringLiteral("ALTURA")},
        {0, 3, 1, 4, QStringLiteral("NECESSIDADE ENERGÉTICA ESTIMADA (KCAL/DIA)")},
        {1, 3, 1, 1, QStringLiteral("NAF")},
        {1, 4, 1, 1, QStringLiteral("NAF")},
        {1, 5, 1, 1, QStringLiteral("NAF")},
        {1, 6, 1, 1, QStringLiteral("NAF")},
        {2, 0, 1, 1, QStringLiteral("(ANOS)")},
        {2, 1, 1, 1, QStringLiteral("(KG)")},
        {2, 2, 1, 1, QStringLiteral("(M)")},
        {2, 3, 1, 1, QStringLiteral("SEDENTÁRIO")},
        {2, 4, 1, 1, QStringLiteral("POUCO ATIVO")},
        {2, 5, 1, 1, QStringLiteral("ATIVO")},
        {2, 6, 1, 1, QStringLiteral("MUITO ATIVO")},
    };
    for (const LinhaGet& l : linhas) {
        QStringList linha{QString::number(l.idade), QString::fromLatin1(l.peso), QString::fromLatin1(l.altura)};
        for (int k : l.kcal)
            linha.append(QString::number(k));
        t.linhas.append(linha);
    }
    t.botao = escolhivel ? QStringLiteral("Confirme sua Escolha") : QStringLiteral("Fechar e voltar para a janela de consulta");
    t.sempreVisivel = true;
    return t;
}

} // namespace

const TabelaReferencia& TabelaGetMasculino()
{
    // Built on first call and kept for the program's life; the window holds the table by
    // reference, so it must not be a temporary.
    static const TabelaReferencia t = tabelaGet("frmGetMasculino", kCaptionMasculino, kMeninos, true);
    return t;
}

const TabelaReferencia& TabelaGetFeminino()
{
    static const TabelaReferencia t = tabelaGet("frmGetFeminino", kCaptionFeminino, kMeninas, true);
    return t;
}

const TabelaReferencia& TabelaGetMasculino2()
{
    static const TabelaReferencia t = tabelaGet("frmGetMasculino2", kCaptionMasculino, kMeninos, false);
    return t;
}

const TabelaReferencia& TabelaGetFeminino2()
{
    static const TabelaReferencia t = tabelaGet("frmGetFeminino2", kCaptionFeminino, kMeninas, false);
    return t;
}

} // namespace consulta

// ---------------------------------------------------------------------------
// The table window
// ---------------------------------------------------------------------------

TfrmGetTabela::TfrmGetTabela(const consulta::TabelaReferencia& tabela, bool escolhivel, QWidget* parent)
    : TfrmTabelaReferencia(tabela, parent), m_escolhivel(escolhivel)
{
    // The base constructor installed a QVBoxLayout on this dialog, so the cast holds. Its
    // fixed-size constraint is dropped here so that setFixedSize below decides the window size.
    auto* raiz = static_cast<QVBoxLayout*>(layout());
    raiz->setSizeConstraint(QLayout::SetDefaultConstraint);
    raiz->setSpacing(4);
    if (escolhivel) {
        // Inserted at index 0 so the prompt sits above the grid; these tables have an empty
        // titulo, so no lblTitulo takes that place.
        lblTitulo2 = new QLabel(QStringLiteral("Selecione a necessidade energética estimada para o seu paciente"), this);
        lblTitulo2->setObjectName(QStringLiteral("lblTitulo2"));
        lblTitulo2->setTextFormat(Qt::PlainText);
        lblTitulo2->setAlignment(Qt::AlignCenter);
        QFont f = lblTitulo2->font();
        f.setBold(true);
        f.setPointSize(f.pointSize() + 1);
        lblTitulo2->setFont(f);
        raiz->insertWidget(0, lblTitulo2);
    }
    // Narrows the padding of every heading and body label from the base window's 6,3 to 4,1.
    for (int i = 0; i < Grade->count(); ++i)
        if (auto* l = qobject_cast<QLabel*>(Grade->itemAt(i)->widget()))
            l->setContentsMargins(4, 1, 4, 1);
    // Only the kcal cells react to clicks; on display-only tables this loop still runs but changes
    // nothing.
    for (int linha = 0; linha < tabela.linhas.size(); ++linha)
        for (int nivel = 0; nivel < 4; ++nivel) {
            QLabel* c = CelulaKcal(linha, nivel);
            if (escolhivel) {
                c->installEventFilter(this);
                c->setCursor(Qt::PointingHandCursor);
            }
        }
    // The age-3 sedentary cell, or the consultation's stored value in its
    // level's column (confirming at once then keeps what is stored).
    m_linha = 0;
    m_nivel = 0;
    if (escolhivel && frmConsultas && frmConsultas->ValorGET > 0 && frmConsultas->NivelAtividade >= 0 &&
        frmConsultas->NivelAtividade <= 3) {
        // Example: boys' table with ValorGET 1875 and NivelAtividade 1 matches the age-10 row, so
        // m_linha becomes 7 and m_nivel 1. A value found in no row of that column leaves the age-3
        // sedentary cell.
        const QString valor = QString::number(frmConsultas->ValorGET);
        for (int linha = 0; linha < tabela.linhas.size(); ++linha)
            if (CelulaKcal(linha, frmConsultas->NivelAtividade)->text() == valor) {
                m_linha = linha;
                m_nivel = frmConsultas->NivelAtividade;
                break;
            }
    }
    // Only the chosen cell needs painting, because the others still carry the light colour the
    // base window gave them, the same one Pinta uses when posClique is false. Display-only tables
    // get this red cell too.
    Pinta(m_linha, m_nivel, true, false);
    // The choosable window is 28 pixels taller than the display-only one, which has no lblTitulo2.
    // Centring again places the window by this final size.
    setFixedSize(658, escolhivel ? 480 : 452);
    ui::centerOnScreen(this);
}

// Colours one kcal cell through its palette; this shows only because the base window turned on
// autoFillBackground for every cell label.
void TfrmGetTabela::Pinta(int linha, int nivel, bool selecionada, bool posClique)
{
    QLabel* c = CelulaKcal(linha, nivel);
    QPalette p = c->palette();
    if (selecionada) {
        p.setColor(QPalette::Window, QColor(255, 0, 0));
        p.setColor(QPalette::WindowText, Qt::white);
    } else {
        // After a click the other cells take the system menu colour.
        p.setColor(QPalette::Window, posClique ? QApplication::palette().color(QPalette::Window) : QColor(240, 251, 255));
        p.setColor(QPalette::WindowText, Qt::black);
    }
    c->setPalette(p);
}

void TfrmGetTabela::SelecionaCelula(int linha, int nivel)
{
    // Out-of-range coordinates, and any call on a display-only table, are ignored silently and
    // leave the selection and colours unchanged.
    if (!m_escolhivel || linha < 0 || linha >= Tabela().linhas.size() || nivel < 0 || nivel > 3)
        return;
    // Every cell is repainted unselected, not only the previous one, so after the first click all
    // unselected cells take the application's Window colour. With 16 rows that is 64 calls before
    // the selected cell is painted.
    for (int l = 0; l < Tabela().linhas.size(); ++l)
        for (int n = 0; n < 4; ++n)
            Pinta(l, n, false, true);
    m_linha = linha;
    m_nivel = nivel;
    Pinta(linha, nivel, true, true);
}

bool TfrmGetTabela::eventFilter(QObject* watched, QEvent* event)
{
    // Only left presses select. The cell is found by linear search over the kcal labels, and
    // returning true keeps the label itself from seeing the press. Other watched objects and all
    // other events go to the base filter.
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (int l = 0; l < Tabela().linhas.size(); ++l)
            for (int n = 0; n < 4; ++n)
                if (CelulaKcal(l, n) == watched) {
                    SelecionaCelula(l, n);
                    return true;
                }
    }
    return TfrmTabelaReferencia::eventFilter(watched, event);
}

void TfrmGetTabela::btnSairClick()
{
    // Writes only for choosable tables and only while frmConsultas exists; cell text that does not
    // parse as an integer stores 0.
    if (m_escolhivel && frmConsultas) {
        frmConsultas->NivelAtividade = m_nivel;
        frmConsultas->ValorGET = int(ui::parseInteger(CelulaKcal(m_linha, m_nivel)->text()).value_or(0));
    }
    // Closes with done(Accepted) instead of the base close(), so a caller running the dialog
    // modally sees it accepted for both kinds of table.
    done(QDialog::Accepted);
}

// ---------------------------------------------------------------------------
// The four windows
// ---------------------------------------------------------------------------

TfrmGetMasculino* frmGetMasculino = nullptr;
TfrmGetFeminino* frmGetFeminino = nullptr;
TfrmGetMasculino2* frmGetMasculino2 = nullptr;
TfrmGetFeminino2* frmGetFeminino2 = nullptr;

TfrmGetMasculino::TfrmGetMasculino(QWidget* parent)
    : TfrmGetTabela(consulta::TabelaGetMasculino(), true, parent)
{
}

// Clears the global only if it still points to this window, so destroying an older instance cannot
// null a pointer that now names a newer one.
TfrmGetMasculino::~TfrmGetMasculino()
{
    if (frmGetMasculino == this)
        frmGetMasculino = nullptr;
}

TfrmGetFeminino::TfrmGetFeminino(QWidget* parent)
    : TfrmGetTabela(consulta::TabelaGetFeminino(), true, parent)
{
    // No title-bar buttons: "Confirme sua Escolha" is the way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    // The flags set just above replace the base window's set, dropping the system menu and close
    // button while keeping the window on top.
    setCloseBox(false);
}

TfrmGetFeminino::~TfrmGetFeminino()
{
    if (frmGetFeminino == this)
        frmGetFeminino = nullptr;
}

TfrmGetMasculino2::TfrmGetMasculino2(QWidget* parent)
    : TfrmGetTabela(consulta::TabelaGetMasculino2(), false, parent)
{
}

TfrmGetMasculino2::~TfrmGetMasculino2()
{
    if (frmGetMasculino2 == this)
        frmGetMasculino2 = nullptr;
}

TfrmGetFeminino2::TfrmGetFeminino2(QWidget* parent)
    : TfrmGetTabela(consulta::TabelaGetFeminino2(), false, parent)
{
}

TfrmGetFeminino2::~TfrmGetFeminino2()
{
    if (frmGetFeminino2 == this)
        frmGetFeminino2 = nullptr;
}
