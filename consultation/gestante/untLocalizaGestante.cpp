/*
 * Lists the pregnancy follow-ups (GESTANTES rows joined to their patient) of the patient that
 * frmGestante currently holds, ordered by inclusion date and then code, and hands the chosen one
 * back to frmGestante. The constructor builds the query, the grid columns and the buttons, then
 * runs FormCreate, which binds the patient code and opens the query. The Select button, a
 * double-click on the grid and Return or Enter on the grid all go through btnSelecionarClick. That
 * method loads the current row into frmGestante and closes the dialog with result 1. Voltar closes
 * it with result 2 and changes nothing.
 */
#include "consultation/gestante/untLocalizaGestante.h"

#include "app/sessao/Sessao.h"
#include "consultation/gestante/untGestante.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Placement.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// Global handle to the dialog; the destructor clears it only when it still points at the instance
// being destroyed.
TfrmLocalizaGestante* frmLocalizaGestante = nullptr;

TfrmLocalizaGestante::TfrmLocalizaGestante(QWidget* parent)
    : ui::Dialog(parent),
      qryGestantes(sessao->TraBanco,
                   QStringLiteral("SELECT GES_COD__, GES_INC__, GES_PAC__, PAC_NOM__, GES_GPE__ FROM GESTANTES "
                                  "INNER JOIN PACIENTES ON (GES_PAC__ = PAC_COD__) WHERE PAC_COD__ = :PAC_COD__ "
                                  "ORDER BY GES_INC__, GES_COD__")),
      dtsGestantes(qryGestantes)
{
    setObjectName(QStringLiteral("frmLocalizaGestante"));
    setWindowTitle(QStringLiteral("Localizar Acompanhamento da Gestante"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(620, 360);
    auto* layout = new QVBoxLayout(this);
    dtsGestantes.addColumn(QStringLiteral("GES_PAC__"), QStringLiteral("Código"), {}, Qt::AlignRight | Qt::AlignVCenter);
    dtsGestantes.addColumn(QStringLiteral("PAC_NOM__"), QStringLiteral("Paciente"));
    dtsGestantes.addColumn(QStringLiteral("GES_INC__"), QStringLiteral("Inclusão"),
                           [](const db::Field& f) { return ui::formatDate(f.asDate()); }, Qt::AlignCenter);
    // A null expected gain shows as an empty cell rather than as a formatted zero.
    dtsGestantes.addColumn(QStringLiteral("GES_GPE__"), QStringLiteral("Ganho Peso Esp."),
                           [](const db::Field& f) { return f.isNull() ? QString() : ui::formatFloat(QStringLiteral(",0.00"), f.asDouble()); },
                           Qt::AlignRight | Qt::AlignVCenter);
    grdGestantes = new QTableView(this);
    grdGestantes->setObjectName(QStringLiteral("grdGestantes"));
    ui::bindGridToQuery(grdGestantes, dtsGestantes);
    grdGestantes->setColumnWidth(0, 60);
    grdGestantes->setColumnWidth(1, 280);
    grdGestantes->setColumnWidth(2, 90);
    grdGestantes->horizontalHeader()->setStretchLastSection(true);
    // Lets eventFilter see the grid's key presses, so Return and Enter select a row instead of
    // reaching the grid.
    grdGestantes->installEventFilter(this);
    layout->addWidget(grdGestantes, 1);
    auto* botoes = new QHBoxLayout;
    btnSelecionar = ui::smallButton(QStringLiteral("btnSelecionar"), QStringLiteral("Selecionar Acompanhamento"), this, 32);
    btnVoltar = ui::smallButton(QStringLiteral("btnVoltar"), QStringLiteral("Voltar a Janela Principal"), this, 32);
    for (QPushButton* b : {btnSelecionar, btnVoltar})
        botoes->addWidget(b);
    layout->addLayout(botoes);
    ui::connectClick(btnSelecionar, this, &TfrmLocalizaGestante::btnSelecionarClick);
    ui::connectClick(btnVoltar, this, &TfrmLocalizaGestante::btnVoltarClick);
    // A double-click takes the same selection path as the button.
    connect(grdGestantes, &QTableView::doubleClicked, this, ui::guarded([this] { btnSelecionarClick(); }));
    ui::keepPlacement(this, ui::KeepPosition);
    // The query is opened once, here, so the list reflects the patient frmGestante held when the
    // dialog was created.
    ui::runGuarded([this] { FormCreate(); });
}

TfrmLocalizaGestante::~TfrmLocalizaGestante()
{
    if (frmLocalizaGestante == this)
        frmLocalizaGestante = nullptr;
}

void TfrmLocalizaGestante::FormCreate()
{
    qryGestantes.close();
    // With no frmGestante the parameter is bound to 0.
    qryGestantes.setParam(QStringLiteral("PAC_COD__"), frmGestante ? frmGestante->CodigoPaciente : 0);
    qryGestantes.open();
    qryGestantes.first();
}

bool TfrmLocalizaGestante::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdGestantes && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ui::runGuarded([this] { btnSelecionarClick(); });
            // Returning true stops the key from being passed on to the grid or the dialog.
            return true;
        }
    }
    return ui::Dialog::eventFilter(watched, event);
}

void TfrmLocalizaGestante::btnSelecionarClick()
{
    // The current row's GES_COD__, or 0 when the query is closed or has no rows.
    const int codigo = qryGestantes.isOpen() && !qryGestantes.isEmpty()
                           ? qryGestantes[QStringLiteral("GES_COD__")].asInteger() : 0;
    if (frmGestante) {
        // Only a positive code is loaded, but CodigoAcompanhamento is assigned even when it is 0,
        // so confirming an empty list resets it.
        if (codigo > 0)
            frmGestante->CarregaRegistro(codigo);
        frmGestante->CodigoAcompanhamento = codigo;
    }
    // Result 1 lets the caller tell a selection apart from Voltar's 2.
    done(1);
}

void TfrmLocalizaGestante::btnVoltarClick()
{
    done(2);
}
