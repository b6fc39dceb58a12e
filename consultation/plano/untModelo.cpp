/*
 * Shows, for eight food groups, the protein, carbohydrate, fat and total values of one portion, in
 * two read-only 8x5 tables (adult and child) built from the static Grupos table. FormShow shows
 * only the panel that matches Modulo. A click on a group name in column 0 calls MostraBalao, which
 * replaces any open balloon with a frameless popup listing that group's model foods. m_balao
 * tracks the one open balloon and is cleared through the balloon's destroyed signal whenever the
 * balloon closes itself.
 */
#include "consultation/plano/untModelo.h"

#include "platform/ui/Errors.h"
#include "platform/ui/Formats.h"

#include <QCursor>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

TfrmModelo* frmModelo = nullptr;

// Row order is the table's row order. The four numbers of each panel follow the column headers:
// protein, carbohydrate, fat, total. The strings are UTF-8 and are decoded with fromUtf8 wherever
// they are shown.
const TfrmModelo::Grupo TfrmModelo::Grupos[8] = {
    {"CEREAIS", "GRUPO DOS CEREAIS", "ARROZ\nBATATA\nMACARRÃO\nPÃO FRANCÊS",
     {16.00, 132.50, 1.50, 150.00}, {1.20, 15.00, 1.00, 75.00}},
    {"FEIJÕES", "GRUPO DOS FEIJÕES", "ERVILHA E CONSERVA\nFEIJÃO + CALDO\nSOJA COZIDA",
     {16.00, 28.00, 11.00, 55.00}, {2.20, 7.10, 0.14, 20.00}},
    {"FRUTAS", "GRUPO DAS FRUTAS", "ABACAXI\nBANANA\nLARANJA\nMAÇA\nPAPAIA\nMORANGO\nPÊRA\nUVA",
     {3.00, 62.00, 5.00, 70.00}, {0.00, 9.00, 0.00, 35.00}},
    {"LEGUMES", "GRUPO DOS LEGUMES", "ALFACE\nBERINJELA\nBRÓCOLIS\nCENOURA COZIDA\nERVILHA EM CONSERVA\nPALMITO\nTOMATE",
     {4.00, 10.00, 1.00, 15.00}, {1.00, 3.70, 0.00, 8.00}},
    {"LEITE", "GRUPO DO LEITE", "IOGURTE DE FRUTAS\nLEITE TIPO C\nMUZZARELA\nREQUEIJÃO",
     {36.00, 27.00, 57.00, 120.00}, {6.00, 8.90, 2.20, 120.00}},
    {"CARNES", "GRUPO DAS CARNES", "BIFE GRELHADO\nCARNE MOÍDA\nFILÉ DE FRANGO GRELHADO",
     {68.00, 0.50, 121.00, 190.00}, {5.70, 0.00, 3.70, 65.00}},
    {"ÓLEOS", "GRUPO DOS ÓLEOS", "AZEITE DE OLIVA\nBACON\nMARGARINA\nÓLEO DE SOJA",
     {1.00, 0.00, 72.00, 73.00}, {0.04, 0.00, 3.00, 37.00}},
    {"AÇÚCARES", "GRUPO DOS AÇÚCARES", "AÇÚCAR REFINADO\nDOCE DE LEITE\nMEL",
     {5.00, 100.00, 5.00, 110.00}, {0.00, 13.70, 0.00, 55.00}},
};

namespace {

// Builds one panel's table; crianca selects each group's child values instead of the adult ones.
QTableWidget* tabela(const char* nome, bool crianca, QWidget* parent)
{
    auto* t = new QTableWidget(8, 5, parent);
    t->setObjectName(QString::fromLatin1(nome));
    t->setHorizontalHeaderLabels({QString(), QStringLiteral("PROTEÍNA"), QStringLiteral("CARBOIDRATO"),
                                  QStringLiteral("GORDURA"), QStringLiteral("TOTAL")});
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->setFocusPolicy(Qt::NoFocus);
    // Row r shows Grupos[r], so the row index of a cellClicked signal can be passed straight to
    // MostraBalao.
    for (int r = 0; r < 8; ++r) {
        const TfrmModelo::Grupo& g = TfrmModelo::Grupos[r];
        // Column 0 is styled like a link, with a tooltip, because it is the only column that opens
        // a balloon.
        auto* nome = new QTableWidgetItem(QString::fromUtf8(g.nome));
        QFont f = nome->font();
        f.setBold(true);
        f.setUnderline(true);
        nome->setFont(f);
        nome->setForeground(QColor(0, 0, 128));
        nome->setToolTip(QStringLiteral("Clique para ver os alimentos modelo do grupo"));
        t->setItem(r, 0, nome);
        const double* v = crianca ? g.crianca : g.adulto;
        for (int c = 0; c < 4; ++c) {
            // Each value is formatted with the pattern "0.00" and right-aligned, e.g. 132.50 for
            // the carbohydrate of the adult cereals.
            auto* item = new QTableWidgetItem(ui::formatFloat(QStringLiteral("0.00"), v[c]));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            t->setItem(r, c + 1, item);
        }
    }
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The height is the header plus eight rows at the height of row 0, plus 4, so all eight groups
    // fit without a scroll bar.
    t->setFixedHeight(t->horizontalHeader()->sizeHint().height() + 8 * t->rowHeight(0) + 4);
    return t;
}

// The balloon: a small frameless popup with a title and one line per food;
// it stays until dismissed (a click on it, Esc, or the next group's).
class BalaoAlimentos : public QFrame {
public:
    // The Qt::ToolTip flag makes the balloon a frameless top-level popup that floats over the
    // dialog.
    BalaoAlimentos(const QString& titulo, const QString& alimentos, QWidget* parent) : QFrame(parent, Qt::ToolTip)
    {
        setObjectName(QStringLiteral("Balao"));
        setFrameShape(QFrame::Box);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(255, 255, 225));
        setPalette(p);
        auto* v = new QVBoxLayout(this);
        v->setContentsMargins(8, 6, 8, 6);
        auto* t = new QLabel(titulo, this);
        t->setObjectName(QStringLiteral("lblTitulo"));
        // Plain text, so the titles and food names are never read as rich-text markup.
        t->setTextFormat(Qt::PlainText);
        QFont f = t->font();
        f.setBold(true);
        t->setFont(f);
        auto* l = new QLabel(alimentos, this);
        l->setObjectName(QStringLiteral("lblAlimentos"));
        l->setTextFormat(Qt::PlainText);
        v->addWidget(t);
        v->addWidget(l);
        // With this attribute, close() deletes the balloon, which emits destroyed and lets the
        // dialog clear m_balao.
        setAttribute(Qt::WA_DeleteOnClose);
    }

protected:
    // Any click on the balloon closes it, and so deletes it.
    void mousePressEvent(QMouseEvent*) override { close(); }
};

} // namespace

// Builds the two panels, the note and the "Fechar" button, then centres the dialog on the primary
// screen.
TfrmModelo::TfrmModelo(QWidget* parent) : ui::Dialog(parent)
{
    setObjectName(QStringLiteral("frmModelo"));
    setWindowTitle(QStringLiteral("Alimentos Modelos"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* v = new QVBoxLayout(this);
    // painel builds one framed panel with a centred title over its table and stores the table in
    // `grade` through the reference.
    auto painel = [this](const char* nome, const QString& titulo, QTableWidget*& grade, bool crianca) {
        auto* p = new QFrame(this);
        p->setObjectName(QString::fromLatin1(nome));
        p->setFrameShape(QFrame::StyledPanel);
        auto* pv = new QVBoxLayout(p);
        auto* t = new QLabel(titulo, p);
        QFont f = t->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.2);
        t->setFont(f);
        t->setAlignment(Qt::AlignCenter);
        pv->addWidget(t);
        grade = tabela(crianca ? "grdCrianca" : "grdAdulto", crianca, p);
        pv->addWidget(grade);
        // ui::guarded wraps the handler; only clicks in column 0 (the group name) open a balloon,
        // placed at the global cursor position.
        connect(grade, &QTableWidget::cellClicked, this, ui::guarded([this](int linha, int coluna) {
            if (coluna == 0)
                MostraBalao(linha, QCursor::pos());
        }));
        return p;
    };
    pnlAdulto = painel("pnlAdulto", QStringLiteral("ADULTO"), grdAdulto, false);
    pnlCrianca = painel("pnlCrianca", QStringLiteral("CRIANÇA"), grdCrianca, true);
    v->addWidget(pnlAdulto);
    v->addWidget(pnlCrianca);
    auto* nota = new QLabel(QStringLiteral("Clique sobre o Nome do Gupo para saber quais Alimentos foram tomandos como modelos\n"
                                           "para o cálculo dos valores mostrados acima."),
                            this);
    nota->setObjectName(QStringLiteral("lblNota"));
    nota->setAlignment(Qt::AlignCenter);
    v->addWidget(nota);
    auto* h = new QHBoxLayout;
    h->addStretch(1);
    btnFechar = new QPushButton(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    btnFechar->setAutoDefault(false);
    btnFechar->setMinimumSize(110, 32);
    h->addWidget(btnFechar);
    v->addLayout(h);
    // "Fechar" ends the dialog with 1.
    connect(btnFechar, &QPushButton::clicked, this, [this] { done(1); });
    resize(620, 360);
    // Centring is skipped when there is no primary screen.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

TfrmModelo::~TfrmModelo()
{
    // Deletes any balloon still open; when none is open, m_balao is nullptr and the delete does
    // nothing.
    delete m_balao;
    if (frmModelo == this)
        frmModelo = nullptr;
}

void TfrmModelo::showEvent(QShowEvent* event)
{
    ui::Dialog::showEvent(event);
    if (!event->spontaneous())
        ui::runGuarded([this] { FormShow(); });
}

void TfrmModelo::FormShow()
{
    // "P" shows the child panel; any other value, an empty one included, shows the adult panel.
    // adjustSize then fits the dialog to the one panel left visible.
    const bool crianca = Modulo == QLatin1String("P");
    pnlAdulto->setVisible(!crianca);
    pnlCrianca->setVisible(crianca);
    adjustSize();
}

void TfrmModelo::MostraBalao(int linha, const QPoint& onde)
{
    // Rows outside 0..7 match no group and are ignored.
    if (linha < 0 || linha >= 8)
        return;
    // The next click replaces the balloon.
    delete m_balao;
    // The dialog is the parent, so a balloon still open is also deleted with the dialog.
    m_balao = new BalaoAlimentos(QString::fromUtf8(Grupos[linha].titulo), QString::fromUtf8(Grupos[linha].alimentos), this);
    QFrame* balao = m_balao;
    // Clears m_balao when the balloon is destroyed (a click on it, or the replacement above). The
    // pointer is compared first so that only the balloon still recorded is forgotten.
    connect(balao, &QObject::destroyed, this, [this, balao] {
        if (m_balao == balao)
            m_balao = nullptr;
    });
    m_balao->adjustSize();
    // The balloon opens 12 pixels right of and below the click point, so it does not cover the
    // name that was clicked.
    m_balao->move(onde + QPoint(12, 12));
    m_balao->show();
}
