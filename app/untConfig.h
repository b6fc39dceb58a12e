#pragma once
// "Configurações Gerais": the single settings row CONFIGURACOES (logo,
// report header and footer, colour printing, clinic, professional, e-mail,
// meal and food-group names, plan notes, food search mode), the database
// location kept in the settings store ("CaminhoBD"), which built-in exams the
// consultation shows, and the lists of custom exams and plan templates with
// their removal. Opens the custom-exam wizard, the plan-template editor and
// the food-group box.
//
// Everything runs in the window's own transaction TransacaoG: "Confirmar"
// commits it, "Cancelar" rolls it back; removals made while browsing stay in
// it until then, or until the window closes, which commits them.
//
// Code of the window, by area:
//   untConfig.cpp        creation, states, "Alterar", "Confirmar", "Cancelar", lists, removals, the windows it opens
//   untConfigTela.cpp    the six tabs and their controls

#include "platform/db/Database.h"
#include "platform/db/QueryModel.h"
#include "platform/db/RowLock.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Windows.h"

#include <QByteArray>
#include <QList>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class TFotoPaciente;

namespace ui {
class LowerLineEdit;
class Memo;
class UpperLineEdit;
}

class TfrmConfig : public ui::Dialog {
    Q_OBJECT
public:
    explicit TfrmConfig(QWidget* parent = nullptr);
    ~TfrmConfig() override;

    // The white 1 x 1 bitmap (58 bytes, 24 bits) stored when no logo is chosen.
    static const QByteArray LogoVazio;

    // ---- Data: all in TransacaoG
    db::Transaction TransacaoG;
    db::RowHold Edicao;            // the settings row, from "Alterar" to "Confirmar" / "Cancelar"
    db::Query qryConfig;       // "SELECT * FROM CONFIGURACOES" (the plan-template editor reads its names)
    db::Query qryPlanos;       // the plan templates with their type, list and kcal
    db::Query qryExames;       // "SELECT * FROM EXAMES ORDER BY EXA_COD__"
    db::Query qryExamesP;      // "SELECT * FROM EXAMESP ORDER BY EXP_COD__"
    db::Query qryExamesPRef;   // the reference rows of the current custom exam
    db::QueryModel dtsPlanos;
    ui::EditableQueryModel dtsExames;   // "EXIBIR" edited while the settings are
    ui::EditableQueryModel dtsExamesP;  // "Varia Sexo" and "Varia Idade" shown as check boxes
    db::QueryModel dtsExamesPRef;

    bool EmEdicao() const { return m_editando; }

    // ---- Operations
    void AbreDados();              // the settings row, the plan list, the built-in and custom exams
    void AbrePlanos();
    void AbreExames();
    void AbreExamesP();            // and the ranges of the current one
    void AbreReferenciasP();
    void MostraDados();            // the settings row into the controls
    void MudaEstadoCampos(bool Editando);

    // ---- Handlers
    void btnAlterarClick();
    void btnConfirmarClick();
    void btnCancelarClick();
    void btnFecharClick();
    void btnAdicionaFotoClick();
    void btnRemoveFotoClick();
    void btnManutencaoPlanosClick();
    void btnRemovePlanoClick();
    void btnAdicionaExameClick();
    void btnRemoveExameClick();
    void btnHelpGrupoClick(int Grupo);

    // ---- Controls
    QTabWidget* PageControl1 = nullptr;
    // " Configurações Gerais  "
    TFotoPaciente* txtFoto = nullptr;
    QPushButton* btnAdicionaFoto = nullptr;
    QPushButton* btnRemoveFoto = nullptr;
    ui::Memo* txtCabecalho = nullptr;
    ui::Memo* txtRodape = nullptr;
    QButtonGroup* radCor = nullptr;          // 0 "Preto e Branco", 1 "Em Cores"
    ui::UpperLineEdit* txtClinica = nullptr;
    ui::UpperLineEdit* txtMedico = nullptr;
    ui::LowerLineEdit* txtEmail = nullptr;
    QLineEdit* txtCaminhoBD = nullptr;
    // " Nomes das Refeições  ": in the order of the meal labels (CON_CAF__, CON_EXT_1, ...)
    QList<ui::UpperLineEdit*> txtRefeicoes;
    // "Nomes dos Grupos": groups 1 to 8, adult then pediatric
    QList<ui::UpperLineEdit*> txtGruposA, txtGruposP;           // CON_G01_A.., CON_G01_P..
    QList<ui::UpperLineEdit*> txtGruposCurtosA, txtGruposCurtosP; // CON_GA1_A.., CON_GA1_P..
    QList<QPushButton*> btnHelpGrupos;                          // sixteen, Tag = group number
    // " Plano  "
    ui::Memo* txtObsPlano = nullptr;         // "OBSERVAÇÕES EXTRAS" (CON_OBS_P)
    QTableView* grdPlanos = nullptr;
    QPushButton* btnManutencaoPlanos = nullptr;
    QPushButton* btnRemovePlano = nullptr;
    // " Inquérito  "
    QButtonGroup* radBusca = nullptr;        // 0 "Começando com", 1 "Contendo"
    // "Exames  "
    QTabWidget* PageControl2 = nullptr;
    QTableView* grdExames = nullptr;
    QTableView* grdExamesP = nullptr;
    QTableView* grdExamesPRef = nullptr;
    QPushButton* btnAdicionaExame = nullptr;
    QPushButton* btnRemoveExame = nullptr;
    // Buttons
    QPushButton* btnAlterar = nullptr;
    QPushButton* btnConfirmar = nullptr;
    QPushButton* btnCancelar = nullptr;
    QPushButton* btnFechar = nullptr;

    // The settings row's columns of the text controls, for the update and
    // insert (and for tests): column -> control.
    struct CampoTexto {
        const char* coluna;
        QLineEdit* campo;
    };
    QList<CampoTexto> CamposTexto() const;

    void done(int result) override;

private:
    void MontaTela();
    void MontaAbaGeral(QWidget* aba);
    void MontaAbaRefeicoes(QWidget* aba);
    void MontaAbaGrupos(QWidget* aba);
    void MontaAbaPlano(QWidget* aba);
    void MontaAbaInquerito(QWidget* aba);
    void MontaAbaExames(QWidget* aba);
    QList<QWidget*> CamposEditaveis() const;
    void GravaConfiguracao(const QByteArray& Logo);

    bool m_editando = false;
    bool m_novo = false;           // the table had no row: "Confirmar" inserts one
    int m_codigo = 0;              // CON_COD__ of the row edited
    QVariant m_tipoC;              // its CON_TIP_C, written back as stored
    QStringList ColunasGravadas() const;
    QString m_pastaImagens;
};

extern TfrmConfig* frmConfig;
