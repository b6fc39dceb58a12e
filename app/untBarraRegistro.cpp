/*
 * Sets the record bar's buttons for browsing or editing; with `escondeInativos` the confirm and
 * cancel pair is also hidden while browsing.
 */
#include "app/untBarraRegistro.h"

void CorrigeBarraRegistro(const BarraRegistro& b, bool editando, bool temRegistro, bool escondeInativos)
{
    b.btnNovo->setEnabled(!editando);
    // Changing or removing needs a current record, so both stay off while browsing an empty list.
    b.btnAlterar->setEnabled(!editando && temRegistro);
    b.btnExcluir->setEnabled(!editando && temRegistro);
    for (QPushButton* e : {b.btnConfirmar, b.btnCancelar}) {
        if (escondeInativos)
            e->setVisible(editando);
        e->setEnabled(editando);
    }
    b.btnFechar->setEnabled(!editando);
}
