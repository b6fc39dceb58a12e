/*
 * Lists the plan templates of one module so a personalised plan can start from one of them. The
 * query runs on the session's TraBanco and feeds the grid through dtsPlanos, so the grid's current
 * row is the query's current row. Configura has to open the query with a module letter before the
 * list shows anything. After the dialog closes, PlanoSelecionado and ListaSelecionada read that
 * current row. The buttons end the dialog with 1, 2 or 4.
 */
#include "consultation/untEscolhaPlano.h"

#include "app/sessao/Sessao.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Formats.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

TfrmEscolhaPlano* frmEscolhaPlano = nullptr;

// PLA_CAL__ sums REF_CAL__ times ITE_QTD__ over the plan's items. For example, items of 100 kcal
// twice and 50 kcal once give 250. The LEFT JOIN keeps plans without a menu list, whose Cardápio
// stays empty. Rows are ordered by the module text, then group, kcal and description.
TfrmEscolhaPlano::TfrmEscolhaPlano(QWidget* parent)
    : ui::Dialog(parent),
      qryPlanos(sessao->TraBanco, QStringLiteral(
                    "SELECT P.PLA_COD__, P.PLA_GRU__, P.PLA_DES__, L.LIS_DES__, "
                    "(SELECT SUM(R.REF_CAL__ * I.ITE_QTD__) FROM PLANOS_ITENS I "
                    " INNER JOIN REFERENCIAS R ON R.REF_COD__ = I.ITE_ITE__ WHERE I.ITE_PLA__ = P.PLA_COD__) AS PLA_CAL__, "
                    "CASE P.PLA_MOD__ WHEN 'A' THEN 'ADULTO' ELSE 'PEDIATRICO' END AS PLA_MOD__, "
                    "P.PLA_OBS__, P.PLA_CAR__ "
                    "FROM PLANOS P LEFT JOIN LISTAS L ON L.LIS_COD__ = P.PLA_CAR__ "
                    "WHERE P.PLA_MOD__ = :MODULO "
                    "ORDER BY 6, 2, 5, 3")),
      dtsPlanos(qryPlanos)
{
    setObjectName(QStringLiteral("frmEscolhaPlano"));
    setWindowTitle(QStringLiteral("Escolha o Plano Desejado para iniciar sua Consulta"));
    setCloseBox(false);
    resize(780, 420);

    auto* v = new QVBoxLayout(this);
    grdPlanos = new QTableView(this);
    grdPlanos->setObjectName(QStringLiteral("grdPlanos"));
    ui::bindGridToQuery(grdPlanos, dtsPlanos);
    // Only five columns are shown. PLA_MOD__, PLA_OBS__ and PLA_CAR__ are fetched but hidden, and
    // PLA_CAR__ feeds ListaSelecionada.
    dtsPlanos.setColumns({
        {QStringLiteral("PLA_COD__"), QStringLiteral("Código"), {}, Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("PLA_GRU__"), QStringLiteral("Grupo"), {}, Qt::AlignLeft | Qt::AlignVCenter},
        {QStringLiteral("PLA_DES__"), QStringLiteral("Descrição"), {}, Qt::AlignLeft | Qt::AlignVCenter},
        {QStringLiteral("LIS_DES__"), QStringLiteral("Cardápio"), {}, Qt::AlignLeft | Qt::AlignVCenter},
        {QStringLiteral("PLA_CAL__"), QStringLiteral("KCal"),
         [](const db::Field& f) { return ui::formatFloat(QStringLiteral(" ,0.00;- ,0.00"), f.asDouble()); },
         Qt::AlignRight | Qt::AlignVCenter},
    });
    // Section indexes follow the column order above, and the last column, KCal, takes the
    // remaining width.
    QHeaderView* h = grdPlanos->horizontalHeader();
    h->resizeSection(0, 60);
    h->resizeSection(1, 150);
    h->resizeSection(2, 280);
    h->resizeSection(3, 160);
    h->setStretchLastSection(true);
    v->addWidget(grdPlanos, 1);

    auto* botoes = new QHBoxLayout;
    btnBranco = new QPushButton(QStringLiteral("Utilizar Plano em Branco"), this);
    btnBranco->setObjectName(QStringLiteral("btnBranco"));
    btnSelecionado = new QPushButton(QStringLiteral("Utilizar Plano Selecionado"), this);
    btnSelecionado->setObjectName(QStringLiteral("btnSelecionado"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    // None of the three becomes an auto-default button, so Enter presses none of them by accident.
    for (QPushButton* b : {btnBranco, btnSelecionado, btnCancelar}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(34);
    }
    botoes->addWidget(btnBranco);
    botoes->addWidget(btnSelecionado);
    botoes->addStretch(1);
    botoes->addWidget(btnCancelar);
    v->addLayout(botoes);

    connect(btnBranco, &QPushButton::clicked, this, [this] { done(1); });
    connect(btnSelecionado, &QPushButton::clicked, this, [this] { done(2); });
    // Cancel returns 4, not 3 as in the module dialogs.
    connect(btnCancelar, &QPushButton::clicked, this, [this] { done(4); });

}

TfrmEscolhaPlano::~TfrmEscolhaPlano()
{
    if (frmEscolhaPlano == this)
        frmEscolhaPlano = nullptr;
}

void TfrmEscolhaPlano::Configura(const QString& Modulo)
{
    // The query is closed first so the new parameter takes effect when it reopens; calling
    // Configura again re-queries the list.
    qryPlanos.close();
    qryPlanos.setParam(QStringLiteral("MODULO"), Modulo);
    qryPlanos.open();
}

int TfrmEscolhaPlano::PlanoSelecionado() const
{
    // Returns 0 when Configura was never called or the module has no templates.
    if (!qryPlanos.isOpen() || qryPlanos.isEmpty())
        return 0;
    return qryPlanos[QStringLiteral("PLA_COD__")].asInteger();
}

QVariant TfrmEscolhaPlano::ListaSelecionada() const
{
    if (!qryPlanos.isOpen() || qryPlanos.isEmpty())
        return {};
    // PLA_CAR__ comes from the plan row itself, so a plan without a menu list yields a null
    // variant.
    return qryPlanos[QStringLiteral("PLA_CAR__")].value();
}

void TfrmEscolhaPlano::showEvent(QShowEvent* event)
{
    ui::Dialog::showEvent(event);
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}
