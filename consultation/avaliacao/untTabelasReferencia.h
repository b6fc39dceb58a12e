#pragma once
// The reference-table windows: 25 small windows, each showing one fixed
// table against which the professional reads a value of the consultation
// (BMI cut-offs, fat and lean percentages, muscle mass and its index, bone
// frame, waist, and the percentile tables of triceps skinfold, arm and
// arm-muscle circumference, arm-muscle area, child waist and child blood
// pressure). They read no data and compute nothing.
//
// Every window is a TfrmTabelaReferencia built from its constant table
// (untTabelasReferenciaDados.cpp): a navy title across the top, navy
// headings (a heading may span rows and columns), the rows on the light
// colour, and btnSair at the bottom. Opened with ui::showModalOnce into
// the window's global variable; closing (btnSair or the close box) frees it.

#include "platform/ui/Windows.h"

#include <QList>
#include <QString>
#include <QStringList>

class QGridLayout;
class QLabel;
class QPushButton;

namespace consulta {

// A heading cell: its place in the heading rows and its span.
struct CelulaCabecalho {
    int linha;
    int coluna;
    int linhas;
    int colunas;
    QString texto;
};

struct TabelaReferencia {
    QString nome;                       // the window's objectName ("frmCorteIMC")
    QString caption;
    QString titulo;                     // the title bar across the top; empty: none
    int colunas = 2;
    QList<CelulaCabecalho> cabecalhos;  // heading rows, from 0
    // Rows of the table. With linhasPorGrupo > 1 the first cell of a group's
    // first row spans the group, and the group's further rows leave their
    // first cell out (an empty text in its place).
    QList<QStringList> linhas;
    int linhasPorGrupo = 1;
    bool primeiraColunaClasses = false; // the first column names classes (left-aligned)
    QString botao;                      // btnSair's caption
    // Stays on top of the other windows (the blood-pressure and energy
    // windows).
    bool sempreVisivel = false;
    bool fundoCinza = false;            // grey instead of silver (blood pressure)
};

// The constant tables, one per window.
const TabelaReferencia& TabelaCorteIMC();
const TabelaReferencia& TabelaPCTMasculino();
const TabelaReferencia& TabelaPCTFeminino();
const TabelaReferencia& TabelaNivelObsidadeMasculina();
const TabelaReferencia& TabelaNivelObsidadeFeminina();
const TabelaReferencia& TabelaMassaMagraMasculino();
const TabelaReferencia& TabelaMassaMagraFeminino();
const TabelaReferencia& TabelaPBMasculino();
const TabelaReferencia& TabelaPBFeminino();
const TabelaReferencia& TabelaAMBMasculino();
const TabelaReferencia& TabelaAMBFeminino();
const TabelaReferencia& TabelaMassaMuscularMasculino();
const TabelaReferencia& TabelaMassaMuscularFeminino();
const TabelaReferencia& TabelaIMMMasculino();
const TabelaReferencia& TabelaIMMFeminino();
const TabelaReferencia& TabelaCompleicaoOsseaMasculina();
const TabelaReferencia& TabelaCompleicaoOsseaFeminina();
const TabelaReferencia& TabelaCAMasculinoA();
const TabelaReferencia& TabelaCAFemininoA();
const TabelaReferencia& TabelaCMBMasculino();
const TabelaReferencia& TabelaCMBFeminino();
const TabelaReferencia& TabelaCAMasculino();
const TabelaReferencia& TabelaCAFeminino();
const TabelaReferencia& TabelaPressaoMasculino();
const TabelaReferencia& TabelaPressaoFeminino();

} // namespace consulta

class TfrmTabelaReferencia : public ui::Dialog {
    Q_OBJECT
public:
    const consulta::TabelaReferencia& Tabela() const { return m_tabela; }

    QLabel* lblTitulo = nullptr;        // nullptr for a table without title
    QGridLayout* Grade = nullptr;       // headings from row 0, then the rows
    QPushButton* btnSair = nullptr;

    // The label of a body cell (row and column of the table's rows).
    QLabel* Celula(int linha, int coluna) const;
    // The grid row of the table's first row.
    int PrimeiraLinha() const { return m_primeiraLinha; }

    virtual void btnSairClick();

protected:
    TfrmTabelaReferencia(const consulta::TabelaReferencia& tabela, QWidget* parent);

private:
    const consulta::TabelaReferencia& m_tabela;
    int m_primeiraLinha = 0;
};

// The 25 windows, each with its global variable.
class TfrmCorteIMC : public TfrmTabelaReferencia {
public:
    explicit TfrmCorteIMC(QWidget* parent = nullptr);
    ~TfrmCorteIMC() override;
};
extern TfrmCorteIMC* frmCorteIMC;

class TfrmPCTMasculino : public TfrmTabelaReferencia {
public:
    explicit TfrmPCTMasculino(QWidget* parent = nullptr);
    ~TfrmPCTMasculino() override;
};
extern TfrmPCTMasculino* frmPCTMasculino;

class TfrmPCTFeminino : public TfrmTabelaReferencia {
public:
    explicit TfrmPCTFeminino(QWidget* parent = nullptr);
    ~TfrmPCTFeminino() override;
};
extern TfrmPCTFeminino* frmPCTFeminino;

class TfrmNivelObsidadeMasculina : public TfrmTabelaReferencia {
public:
    explicit TfrmNivelObsidadeMasculina(QWidget* parent = nullptr);
    ~TfrmNivelObsidadeMasculina() override;
};
extern TfrmNivelObsidadeMasculina* frmNivelObsidadeMasculina;

class TfrmNivelObsidadeFeminina : public TfrmTabelaReferencia {
public:
    explicit TfrmNivelObsidadeFeminina(QWidget* parent = nullptr);
    ~TfrmNivelObsidadeFeminina() override;
};
extern TfrmNivelObsidadeFeminina* frmNivelObsidadeFeminina;

class TfrmMassaMagraMasculino : public TfrmTabelaReferencia {
public:
    explicit TfrmMassaMagraMasculino(QWidget* parent = nullptr);
    ~TfrmMassaMagraMasculino() override;
};
extern TfrmMassaMagraMasculino* frmMassaMagraMasculino;

class TfrmMassaMagraFeminino : public TfrmTabelaReferencia {
public:
    explicit TfrmMassaMagraFeminino(QWidget* parent = nullptr);
    ~TfrmMassaMagraFeminino() override;
};
extern TfrmMassaMagraFeminino* frmMassaMagraFeminino;

class TfrmPBMasculino : public TfrmTabelaReferencia {
public:
    explicit TfrmPBMasculino(QWidget* parent = nullptr);
    ~TfrmPBMasculino() override;
};
extern TfrmPBMasculino* frmPBMasculino;

class TfrmPBFeminino : public TfrmTabelaReferencia {
public:
    explicit TfrmPBFeminino(QWidget* parent = nullptr);
    ~TfrmPBFeminino() override;
};
extern TfrmPBFeminino* frmPBFeminino;

class TfrmAMBMasculino : public TfrmTabelaReferencia {
public:
    explicit TfrmAMBMasculino(QWidget* parent = nullptr);
    ~TfrmAMBMasculino() override;
};
extern TfrmAMBMasculino* frmAMBMasculino;

class TfrmAMBFeminino : public TfrmTabelaReferencia {
public:
    explicit TfrmAMBFeminino(QWidget* parent = nullptr);
    ~TfrmAMBFeminino() override;
};
extern TfrmAMBFeminino* frmAMBFeminino;

class TfrmMassaMuscularMasculino : public TfrmTabelaReferencia {
public:
    explicit TfrmMassaMuscularMasculino(QWidget* parent = nullptr);
    ~TfrmMassaMuscularMasculino() override;
};
extern TfrmMassaMuscularMasculino* frmMassaMuscularMasculino;

class TfrmMassaMuscularFeminino : public TfrmTabelaReferencia {
public:
    explicit TfrmMassaMuscularFeminino(QWidget* parent = nullptr);
    ~TfrmMassaMuscularFeminino() override;
};
extern TfrmMassaMuscularFeminino* frmMassaMuscularFeminino;

class TfrmIMMMasculino : public TfrmTabelaReferencia {
public:
    explicit TfrmIMMMasculino(QWidget* parent = nullptr);
    ~TfrmIMMMasculino() override;
};
extern TfrmIMMMasculino* frmIMMMasculino;

class TfrmIMMFeminino : public TfrmTabelaReferencia {
public:
    explicit TfrmIMMFeminino(QWidget* parent = nullptr);
    ~TfrmIMMFeminino() override;
};
extern TfrmIMMFeminino* frmIMMFeminino;

class TfrmCompleicaoOsseaMasculina : public TfrmTabelaReferencia {
public:
    explicit TfrmCompleicaoOsseaMasculina(QWidget* parent = nullptr);
    ~TfrmCompleicaoOsseaMasculina() override;
};
extern TfrmCompleicaoOsseaMasculina* frmCompleicaoOsseaMasculina;

class TfrmCompleicaoOsseaFeminina : public TfrmTabelaReferencia {
public:
    explicit TfrmCompleicaoOsseaFeminina(QWidget* parent = nullptr);
    ~TfrmCompleicaoOsseaFeminina() override;
};
extern TfrmCompleicaoOsseaFeminina* frmCompleicaoOsseaFeminina;

class TfrmCAMasculinoA : public TfrmTabelaReferencia {
public:
    explicit TfrmCAMasculinoA(QWidget* parent = nullptr);
    ~TfrmCAMasculinoA() override;
};
extern TfrmCAMasculinoA* frmCAMasculinoA;

class TfrmCAFemininoA : public TfrmTabelaReferencia {
public:
    explicit TfrmCAFemininoA(QWidget* parent = nullptr);
    ~TfrmCAFemininoA() override;
};
extern TfrmCAFemininoA* frmCAFemininoA;

class TfrmCMBMasculino : public TfrmTabelaReferencia {
public:
    explicit TfrmCMBMasculino(QWidget* parent = nullptr);
    ~TfrmCMBMasculino() override;
};
extern TfrmCMBMasculino* frmCMBMasculino;

class TfrmCMBFeminino : public TfrmTabelaReferencia {
public:
    explicit TfrmCMBFeminino(QWidget* parent = nullptr);
    ~TfrmCMBFeminino() override;
};
extern TfrmCMBFeminino* frmCMBFeminino;

class TfrmCAMasculino : public TfrmTabelaReferencia {
public:
    explicit TfrmCAMasculino(QWidget* parent = nullptr);
    ~TfrmCAMasculino() override;
};
extern TfrmCAMasculino* frmCAMasculino;

class TfrmCAFeminino : public TfrmTabelaReferencia {
public:
    explicit TfrmCAFeminino(QWidget* parent = nullptr);
    ~TfrmCAFeminino() override;
};
extern TfrmCAFeminino* frmCAFeminino;

class TfrmPressaoMasculino : public TfrmTabelaReferencia {
public:
    explicit TfrmPressaoMasculino(QWidget* parent = nullptr);
    ~TfrmPressaoMasculino() override;
};
extern TfrmPressaoMasculino* frmPressaoMasculino;

class TfrmPressaoFeminino : public TfrmTabelaReferencia {
public:
    explicit TfrmPressaoFeminino(QWidget* parent = nullptr);
    ~TfrmPressaoFeminino() override;
};
extern TfrmPressaoFeminino* frmPressaoFeminino;
