/*
 * A dialog that lets the user pick one of a module's saved lists from LISTAS, shown by description
 * in a one-column grid. Each time the program shows it, FormShow reopens qryListas with the
 * current Modulo, so lists saved since the last opening appear. "Confirmar" refuses any code below
 * MenorCodigo with MensagemRecusa; otherwise it stores the code and ends the dialog with 1.
 * "Cancelar" stores the code and ends it with 3. Lista() reads LIS_COD__ from the grid's current
 * row and falls back to the stored code when no row is current.
 */
#include "consultation/plano/untManutencaoListas.h"

#include "app/sessao/Sessao.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Placement.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

// Shared instance pointer; the destructor clears it only when it points at the instance being
// destroyed.
TfrmManutencaoListas* frmManutencaoListas = nullptr;

// Members are built in declaration order: Transacao on the session database first, then qryListas
// on it, then dtsListas over qryListas.
TfrmManutencaoListas::TfrmManutencaoListas(QWidget* parent)
    : ui::Dialog(parent),
      Transacao(sessao->BancoDeDados),
      qryListas(Transacao, QStringLiteral("SELECT * FROM LISTAS WHERE LIS_MOD__ = :MODULO ORDER BY LIS_DES__")),
      dtsListas(qryListas)
{
    setObjectName(QStringLiteral("frmManutencaoListas"));
    setWindowTitle(QStringLiteral("Manutenção de Listas Personalizada"));
    setCloseBox(false);
    setFixedSize(460, 400);
    auto* v = new QVBoxLayout(this);
    lblOperacao = new QLabel(QStringLiteral("O que deseja fazer ?"), this);
    lblOperacao->setObjectName(QStringLiteral("lblOperacao"));
    QFont f = lblOperacao->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    lblOperacao->setFont(f);
    v->addWidget(lblOperacao);
    // Only the description is shown; the code that Lista() returns is read from the query itself.
    dtsListas.setColumns({{QStringLiteral("LIS_DES__"), QStringLiteral("Listas")}});
    grdListas = new QTableView(this);
    grdListas->setObjectName(QStringLiteral("grdListas"));
    ui::bindGridToQuery(grdListas, dtsListas);
    grdListas->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(grdListas, 1);
    btnConfirmar = ui::plainButton(QStringLiteral("btnConfirmar"), QStringLiteral("Confirmar"), this);
    btnCancelar = ui::plainButton(QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"), this);
    v->addLayout(ui::dialogButtonRow({btnConfirmar, btnCancelar}));
    ui::connectClick(btnConfirmar, this, &TfrmManutencaoListas::btnConfirmarClick);
    ui::connectClick(btnCancelar, this, &TfrmManutencaoListas::btnCancelarClick);
    ui::keepPlacement(this, ui::KeepPosition);
}

TfrmManutencaoListas::~TfrmManutencaoListas()
{
    if (frmManutencaoListas == this)
        frmManutencaoListas = nullptr;
}

void TfrmManutencaoListas::showEvent(QShowEvent* event)
{
    ui::Dialog::showEvent(event);
    // Only a show the program asks for reloads the lists; a spontaneous show from the window
    // system does not.
    if (!event->spontaneous())
        ui::runGuarded([this] { FormShow(); });
}

void TfrmManutencaoListas::FormShow()
{
    // The query is closed before the parameter is set so the new module takes effect when it
    // reopens.
    qryListas.close();
    qryListas.setParam(QStringLiteral("MODULO"), Modulo);
    qryListas.open();
    grdListas->setFocus();
}

int TfrmManutencaoListas::Lista() const
{
    // The query must be open, have rows and have a current record; otherwise there is no row to
    // read LIS_COD__ from.
    if (qryListas.isOpen() && !qryListas.isEmpty() && qryListas.recNo() >= 0)
        return qryListas[QStringLiteral("LIS_COD__")].asInteger();
    return m_lista;
}

void TfrmManutencaoListas::btnConfirmarClick()
{
    // Example: with MenorCodigo 1 for a deletion, standard list 0 is refused; an empty grid gives
    // NenhumaSelecionada (-2), which is refused even when MenorCodigo is -1.
    if (Lista() < MenorCodigo) {
        ui::informacao(MensagemRecusa, this);
        grdListas->setFocus();
        return;
    }
    // Kept so that Lista() still returns this code when the query later has no current row.
    m_lista = Lista();
    done(1);
}

void TfrmManutencaoListas::btnCancelarClick()
{
    // The code is recorded on cancel as well, but the result 3 tells the caller not to act on it.
    m_lista = Lista();
    done(3);
}
