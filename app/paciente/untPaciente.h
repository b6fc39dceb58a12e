#pragma once
// The patient register: one row of PACIENTES at a time, with its
// photograph. Registers new patients under a proposed code, edits and
// deletes them, and finds them through TfrmLocalizaPaciente. The same window
// is the read-only patient view of the consultation and the inquiry: they
// call Selecionar and hide the six editing buttons.

#include "platform/db/Database.h"
#include "platform/db/RowLock.h"
#include "platform/ui/Windows.h"

#include <QByteArray>
#include <QImage>
#include <QLabel>
#include <QStringList>

class QIcon;
class QLineEdit;
class QPushButton;

namespace ui {
class DateEdit;
class IntegerEdit;
class LowerLineEdit;
class MaskEdit;
class PhoneEdit;
class Memo;
class NumberEdit;
class PickList;
class UpperLineEdit;
class UpperMemo;
}

// ---- Pictures of the picture columns (PAC_FOT__, CON_LOG__) ---------------------
// The bytes of the picture file as it was loaded, written unchanged; the
// format is told from the first bytes.
enum class FormatoImagem { Nenhum, Bitmap, Icone, Metarquivo, Jpeg };
FormatoImagem FormatoDaImagem(const QByteArray& bytes);
// The picture of stored bytes: a null image for an empty column, a format
// not recognised by its first bytes, a metafile (not decoded here) or
// unreadable bytes.
QImage DecodificaImagem(const QByteArray& bytes);

// The picture control `txtFoto`: holds the stored bytes and shows them.
// Bytes that cannot be shown are still held, so a later save writes them
// back as they were.
class TFotoPaciente : public QLabel {
    Q_OBJECT
public:
    explicit TFotoPaciente(QWidget* parent = nullptr);
    void setBytes(const QByteArray& bytes);
    QByteArray bytes() const { return m_bytes; }
    bool temFoto() const { return !m_bytes.isEmpty(); }
    // A picture is shown.
    bool exibindo() const { return !m_imagem.isNull(); }
    QImage imagem() const { return m_imagem; }
    void limpa() { setBytes({}); }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void mostra();
    QByteArray m_bytes;
    QImage m_imagem;
};

// The picture of the buttons that load (true) or clear (false) a picture
// control: a small camera with a plus or a minus.
QIcon iconeFoto(bool adiciona);

// The 29 state codes of "UF:" ("EX" between "ES" and "GO", the empty entry last).
QStringList ListaUF();
// The municipalities of "Cidade:": the empty entry first, then the names in
// upper case without diacritics, unique, sorted by character code.
const QStringList& ListaCidades();

class TfrmPaciente : public ui::Dialog {
    Q_OBJECT
public:
    explicit TfrmPaciente(QWidget* parent = nullptr);
    ~TfrmPaciente() override;

    // ---- Public interface
    // Loads that patient (0 or an unknown code: every field empty).
    void Selecionar(int Codigo);
    // The read-only view of the consultation and the inquiry: the record of
    // patient Codigo without its editing buttons, shown modally.
    static void MostraSomenteLeitura(int Codigo, QWidget* parent);
    // Writes the fields into the row of that code, commits and reloads.
    void Atualizar(int Codigo);
    // Proposes a code and creates the placeholder row of a new patient.
    void InserirPaciente();
    bool ValidaDados();
    void MudaEstadoCampos(bool Editando);
    void CorrigeBotoes(bool Editando);
    void LimpaCampos();
    void CarregarFormas();

    // The code proposed for the patient being created.
    int NovoCodigo = 0;

    // ---- Data: the window's own transaction
    db::Transaction Transacao;  // read_committed, rec_version, nowait
    db::Query datRegistros;     // "SELECT * FROM PACIENTES WHERE PAC_COD__ = :PAC_COD__;"
    db::Query qryAuxiliar;
    // The row of the edit (the patient changed, or a new patient's
    // placeholder), from "Alterar" / "Novo" to "Confirmar" / "Cancelar".
    db::RowHold Edicao;
    // Before "Confirmar" writes: after a lost connection the row is held
    // again and checked (db::RowHold::check); a new patient's placeholder
    // that went with the connection is made again.
    void RetomaEdicao(bool novo);
    static QStringList ColunasGravadas();

    // ---- Controls
    ui::IntegerEdit* txtCodigo = nullptr;
    ui::DateEdit* txtInclusao = nullptr;
    ui::UpperLineEdit* txtNome = nullptr;
    ui::PickList* txtSexo = nullptr;
    ui::PickList* txtEtinia = nullptr;
    ui::DateEdit* txtNascimento = nullptr;
    QLineEdit* txtIdade = nullptr;
    ui::IntegerEdit* txtPeso = nullptr;
    ui::UpperLineEdit* txtEndereco = nullptr;
    ui::PickList* txtCidade = nullptr;
    ui::PickList* txtUF = nullptr;
    ui::UpperLineEdit* txtBairro = nullptr;
    ui::MaskEdit* txtCEP = nullptr;
    ui::PhoneEdit* txtFone01 = nullptr;
    ui::PhoneEdit* txtFone02 = nullptr;
    ui::PhoneEdit* txtFone03 = nullptr;
    ui::PhoneEdit* txtCelular = nullptr;
    ui::LowerLineEdit* txtEmail = nullptr;
    ui::PickList* txtConvenio = nullptr;
    QLabel* lblF2 = nullptr;
    ui::NumberEdit* txtValor = nullptr;
    ui::UpperMemo* txtObsC = nullptr;
    ui::UpperMemo* txtObs = nullptr;
    TFotoPaciente* txtFoto = nullptr;

    QPushButton* btnNovo = nullptr;
    QPushButton* btnAlterar = nullptr;
    QPushButton* btnExcluir = nullptr;
    QPushButton* btnLocalizar = nullptr;
    QPushButton* btnConfirmar = nullptr;
    QPushButton* btnCancelar = nullptr;
    QPushButton* btnFechar = nullptr;
    QPushButton* btnAdicionaFoto = nullptr;
    QPushButton* btnRemoveFoto = nullptr;

    // ---- Handlers
    void btnNovoClick();
    void btnAlterarClick();
    void btnExcluirClick();
    void btnLocalizarClick();
    void btnConfirmarClick();
    void btnCancelarClick();
    void btnFecharClick();
    void btnAdicionaFotoClick();
    void btnRemoveFotoClick();
    void txtCodigoExit();
    void txtCodigoEnter();
    void txtNascimentoExit();
    void txtConvenioF2();

    // The picture dialog `imgCarregar` ("Selecione a Imagem a Inserir"):
    // the chosen file, or "" when cancelled.
    QString imgCarregarExecute();

    // The age shown for a birth date, at the server's date of the last connect.
    static QString TextoIdade(const QDate& Nascimento);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MontaTela();
    QList<QWidget*> CamposDados() const;
    QString m_pastaImagens;
};

extern TfrmPaciente* frmPaciente;
