/*
 * Builds every reference-table window from a TabelaReferencia. It sets the window flags and
 * background, then a vertical layout with an optional navy title, a grid of headings followed by
 * the body rows, and a button wired to btnSairClick. Headings go where their own row, column and
 * spans say. The body starts on the grid row below the deepest heading, and Celula maps body
 * coordinates back to grid positions through that offset. The table is held by reference, so
 * whatever a table function returns must outlive the window; each subclass only passes its table
 * and clears its global on destruction.
 */
#include "consultation/avaliacao/untTabelasReferencia.h"

#include "platform/ui/Errors.h"
#include "platform/ui/Placement.h"

#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Navy for the title and headings, the light colour for body cells, and silver or grey for the
// window background.
const QColor kMarinho(0, 0, 128);
const QColor kClaro(240, 251, 255);
const QColor kPrata(192, 192, 192);
const QColor kCinza(128, 128, 128);

// Plain-text format keeps table strings from being read as rich text. autoFillBackground is what
// makes the palette's Window colour paint behind the label, and TfrmGetTabela's Pinta relies on it
// too.
QLabel* celula(const QString& texto, const QColor& fundo, const QColor& letra, bool negrito, QWidget* parent)
{
    auto* l = new QLabel(texto, parent);
    l->setTextFormat(Qt::PlainText);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, fundo);
    p.setColor(QPalette::WindowText, letra);
    l->setPalette(p);
    l->setContentsMargins(6, 3, 6, 3);
    if (negrito) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

} // namespace

TfrmTabelaReferencia::TfrmTabelaReferencia(const consulta::TabelaReferencia& tabela, QWidget* parent)
    : ui::Dialog(parent), m_tabela(tabela)
{
    setObjectName(tabela.nome);
    setWindowTitle(tabela.caption);
    // A fixed single border with only the system menu and its close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | (tabela.sempreVisivel ? Qt::WindowStaysOnTopHint : Qt::WindowFlags()));
    // The dialog background shows in the one-pixel gaps between grid cells, so each cell appears
    // framed in silver or grey.
    setAutoFillBackground(true);
    QPalette fundo = palette();
    fundo.setColor(QPalette::Window, tabela.fundoCinza ? kCinza : kPrata);
    setPalette(fundo);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(8, 8, 8, 8);
    raiz->setSpacing(6);
    // Fixes the window to its layout's size hint, so the window grows with the table and cannot be
    // resized by hand; a subclass may replace this constraint.
    raiz->setSizeConstraint(QLayout::SetFixedSize);

    // An empty titulo leaves lblTitulo nullptr, so code that uses it must check first.
    if (!tabela.titulo.isEmpty()) {
        lblTitulo = celula(tabela.titulo, kMarinho, Qt::white, true, this);
        lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
        lblTitulo->setAlignment(Qt::AlignCenter);
        lblTitulo->setContentsMargins(6, 6, 6, 6);
        raiz->addWidget(lblTitulo);
    }

    Grade = new QGridLayout;
    Grade->setSpacing(1);
    // Tracks the grid row below the deepest heading. Example: a heading at row 0 spanning 2 rows
    // and one at row 2 spanning 1 give max(2, 3) = 3, so body row 0 lands on grid row 3. With no
    // headings the body starts at row 0.
    int linhasCabecalho = 0;
    for (const consulta::CelulaCabecalho& c : tabela.cabecalhos) {
        QLabel* l = celula(c.texto, kMarinho, Qt::white, true, this);
        l->setAlignment(Qt::AlignCenter);
        Grade->addWidget(l, c.linha, c.coluna, c.linhas, c.colunas);
        linhasCabecalho = std::max(linhasCabecalho, c.linha + c.linhas);
    }
    m_primeiraLinha = linhasCabecalho;
    // A linhasPorGrupo of 0 or less is treated as 1, which also keeps the modulo below from
    // dividing by zero.
    const int grupo = std::max(1, tabela.linhasPorGrupo);
    for (int i = 0; i < tabela.linhas.size(); ++i) {
        const QStringList& linha = tabela.linhas.at(i);
        // Example with linhasPorGrupo 3: rows 0, 3 and 6 start groups and their first cell spans
        // three grid rows, while rows 1, 2, 4 and 5 skip column 0 whatever text it holds.
        const bool primeiraDoGrupo = i % grupo == 0;
        // Cell c goes to grid column c, so a row with fewer cells leaves the right-hand columns
        // empty.
        for (int c = 0; c < linha.size(); ++c) {
            if (c == 0 && grupo > 1 && !primeiraDoGrupo)
                continue; // the group's first cell stands above
            QLabel* l = celula(linha.at(c), kClaro, Qt::black, false, this);
            // Class names read from the left (their blanks indent them);
            // numbers and ranges stand centred.
            const bool classe = c == 0 && tabela.primeiraColunaClasses;
            l->setAlignment(classe ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
            Grade->addWidget(l, m_primeiraLinha + i, c, c == 0 && grupo > 1 ? grupo : 1, 1);
        }
    }
    raiz->addLayout(Grade);

    btnSair = new QPushButton(tabela.botao, this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    // Not auto-default, so focusing the button does not make it the dialog's default button.
    btnSair->setAutoDefault(false);
    btnSair->setMinimumHeight(30);
    raiz->addWidget(btnSair);
    // btnSairClick is virtual, so the energy windows run TfrmGetTabela's override instead of the
    // plain close.
    ui::connectClick(btnSair, this, &TfrmTabelaReferencia::btnSairClick);

    // Sizing before centring places the window by its final size.
    adjustSize();
    ui::centerOnScreen(this);
}

// Body coordinates are offset by the heading rows. The result is nullptr when no item sits at that
// grid position, such as a column past the row's cells or a row past the table.
QLabel* TfrmTabelaReferencia::Celula(int linha, int coluna) const
{
    QLayoutItem* item = Grade->itemAtPosition(m_primeiraLinha + linha, coluna);
    return item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
}

void TfrmTabelaReferencia::btnSairClick()
{
    // The base button only closes the window; it writes nothing back to the consultation.
    close();
}

TfrmCorteIMC* frmCorteIMC = nullptr;
// Each window passes its constant table to the base constructor, and everything it shows comes
// from that table.
TfrmCorteIMC::TfrmCorteIMC(QWidget* parent) : TfrmTabelaReferencia(consulta::TabelaCorteIMC(), parent) {}
// Clears the global only while it still names this window, so one instance's destruction never
// nulls a pointer to another. Every destructor below follows the same rule.
TfrmCorteIMC::~TfrmCorteIMC()
{
    if (frmCorteIMC == this)
        frmCorteIMC = nullptr;
}

TfrmPCTMasculino* frmPCTMasculino = nullptr;
TfrmPCTMasculino::TfrmPCTMasculino(QWidget* parent) : TfrmTabelaReferencia(consulta::TabelaPCTMasculino(), parent) {}
TfrmPCTMasculino::~TfrmPCTMasculino()
{
    if (frmPCTMasculino == this)
        frmPCTMasculino = nullptr;
}

TfrmPCTFeminino* frmPCTFeminino = nullptr;
TfrmPCTFeminino::TfrmPCTFeminino(QWidget* parent) : TfrmTabelaReferencia(consulta::TabelaPCTFeminino(), parent) {}
TfrmPCTFeminino::~TfrmPCTFeminino()
{
    if (frmPCTFeminino == this)
        frmPCTFeminino = nullptr;
}

TfrmNivelObsidadeMasculina* frmNivelObsidadeMasculina = nullptr;
TfrmNivelObsidadeMasculina::TfrmNivelObsidadeMasculina(QWidget* parent) : TfrmTabelaReferencia(consulta::TabelaNivelObsidadeMasculina(), parent) {}
TfrmNivelObsidadeMasculina::~TfrmNivelObsidadeMasculina()
{
    if (frmNivelObsidadeMasculina == this)
        frmNivelObsidadeMasculina = nullptr;
}

TfrmNivelObsidadeFeminina* frmNivelObsidadeFeminina = nullptr;
TfrmNivelObsidadeFeminina::TfrmNivelObsidadeFeminina(QWidget* parent) : TfrmTabelaReferencia(consulta::TabelaNivelObsidadeFeminina(), parent) {}
TfrmNivelObsidadeFeminina::~TfrmNivelObsidadeFeminina()
{
    if (frmNivelObsidadeFeminina == this)
        frmNivelObsidadeFeminina = nullptr;
}

TfrmMassaMagraMasculino* frmMassaMagraMasculino = nullptr;
TfrmMassaMagraMasculino::TfrmMassaMagraMasculino(QWidget* parent) : TfrmTabelaReferencia(consulta::TabelaMassaMagraMasculino(), parent) {}
TfrmMassaMagraMasculino::~TfrmMassaMagraMasculino()
{
    if (frmMassaMagraMasculino == this)
        frmMassaMagraMasculino = nullptr;
}

TfrmMassaMagraFeminino* frmMassaMagraFeminino = nullptr;
TfrmMassaMagraFeminino::TfrmMassaMagraFeminino(QWidget* parent) : TfrmTabelaReferencia(consulta::TabelaMassaMagraFeminino(), parent) {}
TfrmMassaMagraFeminino::~TfrmMassaMagraFeminino()
{
    if (frmMassaMagraFeminino == this)
        frmMassaMagraFeminino = nullptr;
}

TfrmPBMasculino* frmPBMasculino = nullptr;
TfrmPBMasculino::TfrmPBMasculino(QWidget* parent) : TfrmTabelaReferencia(consulta::TabelaPBMasculino(), parent) {}
TfrmPBMasculino::~TfrmPBMasculino()
{
    if (frmPBMasculino == this)
        frmPBMasculino = nullptr;
}

TfrmPBFeminino* frmPBFeminino = nullptr;
TfrmPBFeminino::TfrmPBFeminino(QWidget* parent) : TfrmTabelaReferencia(consulta::TabelaPBFeminino(), parent) {}
TfrmPBFeminino::~TfrmPBFeminino()
{
    if (frmPBFeminino == this)
        frmPBFeminino = nullptr;
}

TfrmAMBMasculino* frmAMBMasculino = nullptr;
TfrmAMBMasculino::TfrmAMBMasculino(QWidget* parent) : TfrmTabelaReferencia(consulta::TabelaAMBMasculino(), parent) {}
TfrmAMBMasculino::~TfrmAMBMasculino()
{
    if (frmAMBMasculino == this)
        frmAMBMasculino = nullptr;
}

TfrmAMBFeminino* frmAMBFeminino = nullptr;
TfrmAMBFeminino::TfrmAMBFeminino(QWidget* parent) : TfrmTabelaReferencia(consulta::TabelaAMBFeminino(), parent) {}
TfrmAMBFeminino::~TfrmAMBFeminino()
{
    if (frmAMBFeminino == this)
        frmAMBFeminino = nullptr;
}

TfrmMassaMuscularMasculino* frmMassaMuscularMasculino = nullptr;
TfrmMassaMuscularMasculino::TfrmMassaMuscularMasculino(QWidget* parent) : TfrmTabelaReferencia(consulta::TabelaMassaMuscularMasculino(), parent) {}
TfrmMassaMuscularMasculino::~TfrmMassaMuscularMasculino()
{
    if (frmMassaMuscularMasculino == this)
        frmMassaMuscularMasculino = nullptr;
}

TfrmMassaMuscularFeminino* frmMassaMuscularFeminino = nullptr;
TfrmMassaMuscularFeminino::TfrmMassaMuscularFeminino(QWidget* parent) : TfrmTabelaReferencia(consulta::TabelaMassaMuscularFeminino(), parent) {}
TfrmMassaMuscularFeminino::~TfrmMassaMuscularFeminino()
{
    if (frmMassaMuscularFeminino == this)
        frmMassaMuscularFeminino = nullptr;
}

TfrmIMMMasculino* frmIMMMasculino = nullptr;
TfrmIMMMasculino::TfrmIMMMasculino(QWidget* parent) : TfrmTabelaReferencia(consulta::TabelaIMMMasculino(), parent) {}
TfrmIMMMasculino::~TfrmIMMMasculino()
{
    if (frmIMMMasculino == this)
        frmIMMMasculino = nullptr;
}

TfrmIMMFeminino* frmIMMFeminino = nullptr;
TfrmIMMFeminino::TfrmIMMFeminino(QWidget* parent) : TfrmTabelaReferencia(consulta::TabelaIMMFeminino(), parent) {}
TfrmIMMFeminino::~TfrmIMMFeminino()
{
    if (frmIMMFeminino == this)
        frmIMMFeminino = nullptr;
}

TfrmCompleicaoOsseaMasculina* frmCompleicaoOsseaMasculina = nullptr;
TfrmCompleicaoOsseaMasculina::TfrmCompleicaoOsseaMasculina(QWidget* parent) : TfrmTabelaReferencia(consulta::TabelaCompleicaoOsseaMasculina(), parent) {}
TfrmCompleicaoOsseaMasculina::~TfrmCompleicaoOsseaMasculina()
{
    if (frmCompleicaoOsseaMasculina == this)
        frmCompleicaoOsseaMasculina = nullptr;
}

TfrmCompleicaoOsseaFeminina* frmCompleicaoOsseaFeminina = nullptr;
TfrmCompleicaoOsseaFeminina::TfrmCompleicaoOsseaFeminina(QWidget* parent) : TfrmTabelaReferencia(consulta::TabelaCompleicaoOsseaFeminina(), parent) {}
TfrmCompleicaoOsseaFeminina::~TfrmCompleicaoOsseaFeminina()
{
    if (frmCompleicaoOsseaFeminina == this)
        frmCompleicaoOsseaFeminina = nullptr;
}

// These windows have their own tables and globals, apart from TfrmCAMasculino and TfrmCAFeminino
// further down.
TfrmCAMasculinoA* frmCAMasculinoA = nullptr;
TfrmCAMasculinoA::TfrmCAMasculinoA(QWidget* parent) : TfrmTabelaReferencia(consulta::TabelaCAMasculinoA(), parent) {}
TfrmCAMasculinoA::~TfrmCAMasculinoA()
{
    if (frmCAMasculinoA == this)
        frmCAMasculinoA = nullptr;
}

TfrmCAFemininoA* frmCAFemininoA = nullptr;
TfrmCAFemininoA::TfrmCAFemininoA(QWidget* parent) : TfrmTabelaReferencia(consulta::TabelaCAFemininoA(), parent) {}
TfrmCAFemininoA::~TfrmCAFemininoA()
{
    if (frmCAFemininoA == this)
        frmCAFemininoA = nullptr;
}

TfrmCMBMasculino* frmCMBMasculino = nullptr;
TfrmCMBMasculino::TfrmCMBMasculino(QWidget* parent) : TfrmTabelaReferencia(consulta::TabelaCMBMasculino(), parent) {}
TfrmCMBMasculino::~TfrmCMBMasculino()
{
    if (frmCMBMasculino == this)
        frmCMBMasculino = nullptr;
}

TfrmCMBFeminino* frmCMBFeminino = nullptr;
TfrmCMBFeminino::TfrmCMBFeminino(QWidget* parent) : TfrmTabelaReferencia(consulta::TabelaCMBFeminino(), parent) {}
TfrmCMBFeminino::~TfrmCMBFeminino()
{
    if (frmCMBFeminino == this)
        frmCMBFeminino = nullptr;
}

TfrmCAMasculino* frmCAMasculino = nullptr;
TfrmCAMasculino::TfrmCAMasculino(QWidget* parent) : TfrmTabelaReferencia(consulta::TabelaCAMasculino(), parent) {}
TfrmCAMasculino::~TfrmCAMasculino()
{
    if (frmCAMasculino == this)
        frmCAMasculino = nullptr;
}

TfrmCAFeminino* frmCAFeminino = nullptr;
TfrmCAFeminino::TfrmCAFeminino(QWidget* parent) : TfrmTabelaReferencia(consulta::TabelaCAFeminino(), parent) {}
TfrmCAFeminino::~TfrmCAFeminino()
{
    if (frmCAFeminino == this)
        frmCAFeminino = nullptr;
}

TfrmPressaoMasculino* frmPressaoMasculino = nullptr;
// As with the other windows, any stay-on-top or grey-background behaviour comes only from the
// flags in its table, which the base constructor reads.
TfrmPressaoMasculino::TfrmPressaoMasculino(QWidget* parent) : TfrmTabelaReferencia(consulta::TabelaPressaoMasculino(), parent) {}
TfrmPressaoMasculino::~TfrmPressaoMasculino()
{
    if (frmPressaoMasculino == this)
        frmPressaoMasculino = nullptr;
}

TfrmPressaoFeminino* frmPressaoFeminino = nullptr;
TfrmPressaoFeminino::TfrmPressaoFeminino(QWidget* parent) : TfrmTabelaReferencia(consulta::TabelaPressaoFeminino(), parent) {}
// Same guarded clearing as the other destructors; the table it was built from stays untouched,
// since the window only held a reference to it.
TfrmPressaoFeminino::~TfrmPressaoFeminino()
{
    if (frmPressaoFeminino == this)
        frmPressaoFeminino = nullptr;
}
