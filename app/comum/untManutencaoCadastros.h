#pragma once
// The one dialog that maintains the four lookup lists of single
// descriptions (payment forms, plan groups, ready-dish groups, text-item
// groups). It adds and removes descriptions, never renames one, and commits
// after each addition or removal.
//
// Callers create a new dialog for every use; the whole protocol (create,
// configure, show, and on modal result 1 refill the caller's pick list and
// select its previous text again) is ManutencaoCadastro() below.

#include "platform/db/Database.h"
#include "platform/db/QueryModel.h"
#include "platform/ui/Windows.h"

#include <QStringList>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

namespace ui {
class UpperLineEdit;
}

class TfrmManutencaoCadastros : public ui::Dialog {
    Q_OBJECT
public:
    explicit TfrmManutencaoCadastros(QWidget* parent = nullptr);
    ~TfrmManutencaoCadastros() override;

    // Binds the dialog to one of the lookup tables ("FORMA_PAGTO",
    // "PLANOS_GRUPO", "PRATOPRONTO_GRUPO", "RECEITAS_GRUPO"); every caller
    // passes the type empty. An unknown name leaves the dialog unbound.
    void ConfiguraCadastro(const QString& Tabela, const QString& Tipo = QString());

    QString Tabela() const { return m_tabela; }
    QString Item() const { return m_item; }

    // ---- Data
    db::Transaction traCadastros; // read_committed, rec_version, nowait
    db::Query datCadastros;       // the list of the table
    db::Query qryAuxiliar;
    db::QueryModel dtsCadastros;

    // ---- Controls
    QLabel* lblDescricao = nullptr;
    ui::UpperLineEdit* txtDescricao = nullptr;
    QPushButton* btnAdicionar = nullptr;
    QPushButton* btnRemover = nullptr;
    QTableView* grdCadastros = nullptr;
    QPushButton* btnConfirmar = nullptr;
    QPushButton* btnCancelar = nullptr;

    // ---- Handlers
    void btnAdicionarClick();
    void btnRemoverClick();
    void btnConfirmarClick();
    void btnCancelarClick();
    void txtDescricaoKeyPress();
    void FormKeyDownEsc();

    // The description of the grid's current row ("" with no row).
    QString DescricaoAtual() const;

    // The list statement of a lookup table, or "" for an unknown name.
    static QString SqlLista(const QString& Tabela);
    // The item word of a lookup table (column title and messages).
    static QString ItemDe(const QString& Tabela);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AbreLista();
    void VaiParaUltimo();
    QString m_tabela;
    QString m_item;
};

extern TfrmManutencaoCadastros* frmManutencaoCadastros;

// The descriptions of a lookup table ordered by DESCRICAO, read in `tr`
// (the caller's own statement of the list). Throws for an unknown table.
QStringList DescricoesCadastro(db::Transaction& tr, const QString& Tabela);

// Fills `lista` again through `recarregar` and selects its previous text
// again: an entry that is gone leaves no selection; a stored value that was
// shown although it is not in the list (an older text) stays shown.
void RecarregaMantendoTexto(QComboBox* lista, const std::function<void()>& recarregar);

// The callers' protocol: a new dialog for `Tabela`, shown modally; on modal
// result 1 the pick list is filled again (by `recarregar`, or by default
// with DescricoesCadastro in the control panel's TraBanco) and its previous
// text selected again. Returns the modal result.
int ManutencaoCadastro(QWidget* parent, const QString& Tabela, QComboBox* lista,
                       const std::function<void()>& recarregar = {});
