#pragma once
// "Novo Exame Personalizado": the wizard that defines a custom exam (name,
// unit, observation, whether its normal range varies with sex and with age,
// and the reference rows). Opened by the settings window. Everything it
// writes stays in its own transaction: "&Finalizar" commits the exam, gives
// every existing consultation a value row 0 for it and closes; "Cancelar"
// (or any other way out) rolls it all back.

#include "platform/db/Database.h"
#include "platform/db/QueryModel.h"
#include "platform/ui/Windows.h"

#include <QStringList>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableView;

namespace ui {
class IntegerEdit;
class Memo;
class PickList;
}

class TfrmNovoExame : public ui::Dialog {
    Q_OBJECT
public:
    // Starts the transaction and writes the provisional exam; a database
    // error reaches the caller and no window is left.
    explicit TfrmNovoExame(QWidget* parent = nullptr);
    ~TfrmNovoExame() override;

    enum Pagina { PaginaNome, PaginaUnidade, PaginaObservacoes, PaginaSexo, PaginaIdade, PaginaReferencias };
    static const QStringList NomesPaginas; // "Nome", "Unidade", "Observações", "Sexo", "Idade", "Referências"

    int CodigoExame = 0;      // the exam's key (GEN_EXAMESP_ID)
    db::Transaction Transacao;
    db::Query qryExames;      // the reference rows entered so far
    db::QueryModel dtsExames;

    int PaginaAtual() const;
    bool VariaSexo() const;   // "SIM" chosen in radSexo
    bool VariaIdade() const;

    void btnReiniciarClick();
    void btnVoltarClick();
    void btnAvancarClick();
    void btnFinalizarClick();
    void btnCancelarClick();
    void btnAdicionarClick();
    void cboReferenciaChange();

    // Controls
    QStackedWidget* Paginas = nullptr;
    QLabel* lblTitulo = nullptr;     // "Assistente para criação de um novo exame"
    QLabel* lblSubtitulo = nullptr;
    QLabel* lblVoltarPara = nullptr; // route map: the previous step
    QLabel* lblPasso = nullptr;      // "Passo n de 6" and the step
    QLabel* lblAvancarPara = nullptr; // the next step
    QLineEdit* txtNome = nullptr;
    QLineEdit* txtUnidade = nullptr;
    ui::Memo* memOBS = nullptr;
    QButtonGroup* radSexo = nullptr;   // 0 "SIM", 1 "NÃO"
    QButtonGroup* radIdade = nullptr;
    ui::PickList* cboSexo = nullptr;
    ui::IntegerEdit* txtIdade01 = nullptr;
    ui::IntegerEdit* txtIdade02 = nullptr;
    ui::PickList* cboReferencia = nullptr;
    QLineEdit* txtValor01 = nullptr;
    QLineEdit* txtValor02 = nullptr;
    QPushButton* btnAdicionar = nullptr;
    QTableView* grdReferencias = nullptr;
    QPushButton* btnReiniciar = nullptr;
    QPushButton* btnVoltar = nullptr;
    QPushButton* btnAvancar = nullptr;
    QPushButton* btnFinalizar = nullptr;
    QPushButton* btnCancelar = nullptr;

private:
    void MontaTela();
    QWidget* MontaPagina(const QString& subtitulo);
    void MostraPagina(int pagina);
    void EntraReferencias();
    void ReabreReferencias();
    int ContaReferencias();
};

extern TfrmNovoExame* frmNovoExame;
