// Two workstations on one database through a Firebird server on 127.0.0.1
// (the "fbserver" fixture), each with its control panel and connection: the
// consultation window's "Alterar" holds the consultation, so whatever the
// order of the two workstations' edits and saves, no saved value is lost
// and the second editor is refused at once. The same for the windows the
// consultation opens that edit a stored row.

#include <gtest/gtest.h>

#include "ConsultasTestSupport.h"
#include "TestSupport.h"
#include "app/untMenu.h"
#include "consultation/plano/untAssistenteMontaPlano.h"
#include "consultation/plano/untListas.h"
#include "consultation/plano/untManutencaoListas.h"
#include "consultation/plano/untMontaCardapio.h"
#include "consultation/plano/untMontaPlano.h"
#include "consultation/untConsultas.h"
#include "consultation/untOBS.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace {

class Estacoes : public apptest::DuasEstacoes {
protected:
    void PreparaBanco() override
    {
        consultatest::usaSenha(server.password);
        consultatest::inserePacientes(cs, {{1, "CARLOS ANDRADE", "MASCULINO", QDate(1980, 3, 10), ""}});
        consultatest::atualizaPaciente(cs, 1, 75);
        consultatest::insereConsultas(cs, {{10, 1, QDate(2023, 3, 1), "A", 80, 1.75, "ATIVO", 1800}});
    }

    void TearDown() override
    {
        delete b;
        consultatest::fechaConsultas();
        DuasEstacoes::TearDown();
        consultatest::usaSenha(QString());
    }

    // The other workstation's raw statements.
    db::Database& secretaria = banco;
    TfrmConsultas* b = nullptr;

    TfrmConsultas* abreOutra()
    {
        b = outra->naOutra([] { return consultatest::abreOutraConsultas(1); });
        return b;
    }
    // A change of a row being edited, made by the other workstation: it
    // fails at once as "in use".
    void recusadoNaOutra(const QString& sql)
    {
        SCOPED_TRACE(sql.toStdString());
        db::Transaction tr(secretaria);
        QElapsedTimer t;
        t.start();
        try {
            db::Query::execute(tr, sql);
            ADD_FAILURE() << "a row being edited was changed elsewhere";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.kind(), db::ErrorKind::InUse) << e.message().toStdString();
        }
        EXPECT_LT(t.elapsed(), 2000);
    }
    // A statement of the other workstation, committed.
    void executaNaOutra(const QString& sql)
    {
        db::Transaction tr(secretaria);
        db::Query::execute(tr, sql);
        tr.commit();
    }
    double salvo(const char* coluna)
    {
        db::Transaction leitura(secretaria, db::TransactionParams::readOnlyCommitted());
        return db::Query::scalar(leitura, QStringLiteral("SELECT %1 FROM CONSULTAS WHERE CON_COD__ = 10").arg(coluna)).toDouble();
    }
    // "Alterar" on w, refused at once with the "in use" box; w stays in
    // browse showing what it showed.
    static void alterarRecusado(TfrmConsultas* w, const char* quem)
    {
        SCOPED_TRACE(quem);
        const double peso = w->txtPesoC->value();
        apptest::esperaRecusaEmUso(w->btnAlterar);
        EXPECT_FALSE(w->EmEdicao());
        EXPECT_TRUE(w->btnFechar->isEnabled());
        EXPECT_DOUBLE_EQ(w->txtPesoC->value(), peso);
        EXPECT_EQ(w->CodigoConsulta, 10);
    }
    static void confirma(TfrmConsultas* w)
    {
        ui::MessageRecorder rec;
        consultatest::Respondedor resp; // "Finalizar Consulta" follows the saving
        w->btnConfirmar->click();
        EXPECT_EQ(resp.r.vistas, QStringList{"frmConfirmaConsulta"});
        EXPECT_TRUE(rec.isEmpty()) << (rec.isEmpty() ? "" : rec.last().text.toStdString());
        EXPECT_FALSE(w->EmEdicao());
    }
};

} // namespace

TEST_F(Estacoes, AlterarOnAConsultationChangedButNotSavedElsewhereIsRefusedAtOnce)
{
    TfrmConsultas* c = consultatest::abreConsultas(1);
    ASSERT_EQ(c->CodigoConsulta, 10);

    // The other workstation changes the same consultation and has not committed.
    db::Transaction pagamento(secretaria);
    db::Query::execute(pagamento, "UPDATE CONSULTAS SET CON_VAL__ = 150, CON_PES__ = 79 WHERE CON_COD__ = 10");
    alterarRecusado(c, "while the other holds a change");

    // Once it is saved, "Alterar" starts from it and the save keeps it.
    pagamento.commit();
    c->btnAlterar->click();
    ASSERT_TRUE(c->EmEdicao());
    EXPECT_DOUBLE_EQ(c->txtPesoC->value(), 79);
    c->txtEstatura->setValue(1.76);
    confirma(c);
    EXPECT_DOUBLE_EQ(salvo("CON_PES__"), 79);
    EXPECT_DOUBLE_EQ(salvo("CON_EST__"), 1.76);
    EXPECT_DOUBLE_EQ(salvo("CON_VAL__"), 150);
}

TEST_F(Estacoes, WhileOneWorkstationEditsTheOtherIsRefusedAtOnceAndNothingIsLost)
{
    TfrmConsultas* a = consultatest::abreConsultas(1);
    abreOutra();
    a->btnAlterar->click();
    ASSERT_TRUE(a->EmEdicao());
    a->txtPesoC->setValue(78.5);

    // Both "Alterar" at once: the second is refused.
    alterarRecusado(b, "second Alterar");
    // A payment written by the other workstation meanwhile fails at once too.
    recusadoNaOutra("UPDATE CONSULTAS SET CON_VAL__ = 150 WHERE CON_COD__ = 10");
    // The editing window kept its state and its value.
    EXPECT_TRUE(a->EmEdicao());
    EXPECT_DOUBLE_EQ(a->txtPesoC->value(), 78.5);
    confirma(a);

    // The other edits next, from what was saved.
    b->btnAlterar->click();
    ASSERT_TRUE(b->EmEdicao());
    EXPECT_DOUBLE_EQ(b->txtPesoC->value(), 78.5);
    b->txtEstatura->setValue(1.74);
    alterarRecusado(a, "Alterar while the other edits");
    confirma(b);
    EXPECT_DOUBLE_EQ(salvo("CON_PES__"), 78.5);
    EXPECT_DOUBLE_EQ(salvo("CON_EST__"), 1.74);
}

TEST_F(Estacoes, ASaveOfTheOtherWorkstationIsWhatAlterarStartsFrom)
{
    TfrmConsultas* a = consultatest::abreConsultas(1);
    abreOutra();
    // b saves a new weight while a shows the consultation as it loaded it.
    b->btnAlterar->click();
    b->txtPesoC->setValue(77);
    confirma(b);
    EXPECT_DOUBLE_EQ(a->txtPesoC->value(), 80);

    a->btnAlterar->click();
    ASSERT_TRUE(a->EmEdicao());
    EXPECT_DOUBLE_EQ(a->txtPesoC->value(), 77);
    a->txtEstatura->setValue(1.77);
    confirma(a);
    EXPECT_DOUBLE_EQ(salvo("CON_PES__"), 77);
    EXPECT_DOUBLE_EQ(salvo("CON_EST__"), 1.77);

    // "Cancelar" frees the consultation for the other at once.
    a->btnAlterar->click();
    a->txtPesoC->setValue(90);
    alterarRecusado(b, "while the other types");
    a->btnCancelar->click();
    b->btnAlterar->click();
    EXPECT_TRUE(b->EmEdicao());
    EXPECT_DOUBLE_EQ(b->txtPesoC->value(), 77);
    b->btnCancelar->click();
    EXPECT_DOUBLE_EQ(salvo("CON_PES__"), 77);
}

// The windows that edit a row they showed before: the record notes, a
// plan template's header and the saved menu lists. Each edits the row as
// it is now, holds it until it ends, and refuses a row deleted meanwhile.

TEST_F(Estacoes, TheRecordNotesAreHeldByTheWorkstationThatOpenedThemAndNoNoteIsLost)
{
    const auto obsSalvo = [this] {
        db::Transaction leitura(secretaria, db::TransactionParams::readOnlyCommitted());
        return db::Query::scalar(leitura, "SELECT PAC_OBS__ FROM PACIENTES WHERE PAC_COD__ = 1").toString();
    };
    executaNaOutra("UPDATE PACIENTES SET PAC_OBS__ = 'HIPERTENSO' WHERE PAC_COD__ = 1");
    TfrmConsultas* a = consultatest::abreConsultas(1);
    abreOutra();
    QPointer<TfrmOBS> obsA = new TfrmOBS(a);
    ASSERT_TRUE(obsA->Bloqueado());
    EXPECT_EQ(obsA->txtObs->text(), "HIPERTENSO");
    obsA->txtObs->setText("HIPERTENSO\nALERGIA A PENICILINA");

    // "Prontuário" at the other workstation meanwhile: refused at once,
    // no window shown.
    {
        ui::MessageRecorder rec;
        consultatest::Respondedor resp;
        QElapsedTimer t;
        t.start();
        outra->naOutra([&] { b->btnOBS->click(); });
        EXPECT_LT(t.elapsed(), 2000);
        EXPECT_TRUE(resp.r.vistas.isEmpty()) << resp.r.vistas.join(',').toStdString();
        ASSERT_EQ(rec.count(), 1);
        EXPECT_TRUE(rec.last().text.startsWith(ui::registroEmUso())) << rec.last().text.toStdString();
    }
    // A change of the patient row elsewhere waits for it too.
    recusadoNaOutra("UPDATE PACIENTES SET PAC_OBS__ = 'OUTRA' WHERE PAC_COD__ = 1");
    obsA->btnConfirmar->click();
    EXPECT_EQ(obsSalvo(), "HIPERTENSO\nALERGIA A PENICILINA");

    // The other opens next: it starts from that note, and its own goes after it.
    {
        ui::MessageRecorder rec;
        consultatest::Respondedor resp;
        resp.r.outra = [](QDialog& d) {
            auto* o = qobject_cast<TfrmOBS*>(&d);
            ASSERT_NE(o, nullptr);
            EXPECT_EQ(o->txtObs->text(), "HIPERTENSO\nALERGIA A PENICILINA");
            o->txtObs->setText(o->txtObs->text() + "\nRETORNO EM 30 DIAS");
            o->btnConfirmar->click();
        };
        outra->naOutra([&] { b->btnOBS->click(); });
        EXPECT_EQ(resp.r.vistas, QStringList{"frmOBS"});
        EXPECT_TRUE(rec.isEmpty()) << rec.texts().join('|').toStdString();
    }
    EXPECT_EQ(obsSalvo(), "HIPERTENSO\nALERGIA A PENICILINA\nRETORNO EM 30 DIAS");
    delete obsA.data();
}

TEST_F(Estacoes, APlanTemplatesHeaderIsEditedAsItIsNowAndHeldUntilTheEditorEnds)
{
    executaNaOutra("INSERT INTO LISTAS (LIS_COD__, LIS_DES__, LIS_MOD__) VALUES (1, 'LISTA ADULTO', 'A')");
    executaNaOutra("INSERT INTO PLANOS (PLA_COD__, PLA_DES__, PLA_MOD__, PLA_CAR__, PLA_OBS__) "
                   "VALUES (900, 'DIETA BASE', 'A', 1, 'OBS ORIGINAL')");
    executaNaOutra("INSERT INTO PLANOS (PLA_COD__, PLA_DES__, PLA_MOD__, PLA_CAR__, PLA_OBS__) "
                   "VALUES (901, 'DIETA ANTIGA', 'A', 1, 'OBS ANTIGA')");
    const auto salvoPlano = [this](const char* coluna) {
        db::Transaction leitura(secretaria, db::TransactionParams::readOnlyCommitted());
        return db::Query::scalar(leitura, QStringLiteral("SELECT %1 FROM PLANOS WHERE PLA_COD__ = 900").arg(coluna)).toString();
    };
    TfrmMontaPlano* e = ui::createOnce(frmMontaPlano, frmMenu);
    e->show();
    ui::MessageRecorder rec;
    bool visto = false;
    {
        ui::ScopedModalRunner runner([&](QDialog& d) {
            auto* w = qobject_cast<TfrmAssistenteMontaPlano*>(&d);
            if (!w)
                return;
            visto = true;
            w->btnAlterar->click();
            // The list is read; the other workstation changes one template
            // and deletes the other.
            executaNaOutra("UPDATE PLANOS SET PLA_OBS__ = 'OBS DA RECEPCAO' WHERE PLA_COD__ = 900");
            executaNaOutra("DELETE FROM PLANOS WHERE PLA_COD__ = 901");
            ASSERT_TRUE(w->qryPlanos.locate("PLA_COD__", 901));
            w->btnAlterarPlano->click();
            ASSERT_EQ(rec.count(), 1);
            EXPECT_EQ(rec.last().text, QString::fromUtf8("Impossível Continuar. O plano não foi encontrado no banco de dados; "
                                                         "ele pode ter sido excluído em outra estação."));
            EXPECT_FALSE(w->pnlCabecalho->isVisibleTo(w));
            rec.clear();
            ASSERT_TRUE(w->qryPlanos.locate("PLA_COD__", 900));
            w->btnAlterarPlano->click();
            EXPECT_EQ(w->txtObsPlano->text(), "OBS DA RECEPCAO");
            EXPECT_EQ(w->txtDesPlano->text(), "DIETA BASE");
            w->txtDesPlano->setText("DIETA BASE 1800");
            w->btnConfirmar->click();
        });
        e->btnNovo->click();
    }
    ASSERT_TRUE(visto);
    ASSERT_TRUE(e->btnConfirmar->isEnabled());
    // Held until the editor's "Confirmar": a change elsewhere fails at once.
    recusadoNaOutra("UPDATE PLANOS SET PLA_OBS__ = 'OUTRA' WHERE PLA_COD__ = 900");
    e->btnConfirmar->click();
    EXPECT_TRUE(rec.isEmpty()) << rec.texts().join('|').toStdString();
    EXPECT_EQ(salvoPlano("PLA_DES__"), "DIETA BASE 1800");
    EXPECT_EQ(salvoPlano("PLA_OBS__"), "OBS DA RECEPCAO");
    delete frmMontaPlano;
    ui::processDeferredDeletes();
}

TEST_F(Estacoes, ASavedListDeletedAtTheOtherWorkstationIsRefusedAndTheMenuKeepsItsFoods)
{
    executaNaOutra("INSERT INTO LISTAS (LIS_COD__, LIS_DES__, LIS_MOD__) VALUES (5, 'LISTA DA TARDE', 'A')");
    executaNaOutra("INSERT INTO LISTAS_ITENS (ITE_LIS__, ITE_ITE__, ITE_EXC__, ITE_DES__, ITE_MOD__) VALUES (5, 1, 0, 0, 'A')");
    executaNaOutra("INSERT INTO LISTAS (LIS_COD__, LIS_DES__, LIS_MOD__) VALUES (6, 'LISTA DA NOITE', 'A')");
    for (int alimento : {1, 2, 3})
        executaNaOutra(QStringLiteral("INSERT INTO CONSULTAS_CARDAPIO (CAR_CON__, CAR_ITE__, CAR_EXC__, CAR_DES__, CAR_MOD__) "
                                      "VALUES (10, %1, 0, 1, 'A')").arg(alimento));
    const auto cardapio = [this] {
        db::Transaction leitura(secretaria, db::TransactionParams::readOnlyCommitted());
        return db::Query::scalar(leitura, "SELECT COUNT(*) FROM CONSULTAS_CARDAPIO WHERE CAR_CON__ = 10 AND CAR_DES__ = 1").toInt();
    };
    TfrmConsultas* c = consultatest::abreConsultas(1);
    ui::MessageRecorder rec;
    consultatest::Respondedor resp;
    int linhas = -1;
    resp.r.outra = [&](QDialog& d) {
        if (auto* m = qobject_cast<TfrmMontaCardapio*>(&d)) {
            m->JvXPButton2->click(); // "Carregar Cardápio"
            linhas = m->datCardapio.recordCount();
            m->JvXPButton1->click(); // "Salvar Cardápio"
            m->btnFechar->click();
        } else if (auto* l = qobject_cast<TfrmManutencaoListas*>(&d)) {
            // Chosen here, deleted there before "Confirmar".
            ASSERT_TRUE(l->qryListas.locate("LIS_COD__", 5));
            executaNaOutra("DELETE FROM LISTAS WHERE LIS_COD__ = 5");
            l->btnConfirmar->click();
        } else if (auto* l = qobject_cast<TfrmListas*>(&d)) {
            l->optExistente->setChecked(true);
            ASSERT_TRUE(l->qryListas.locate("LIS_COD__", 6));
            executaNaOutra("DELETE FROM LISTAS WHERE LIS_COD__ = 6");
            l->btnConfirmar->click();
            EXPECT_TRUE(l->isVisible()) << "stays open";
            l->btnCancelar->click();
        }
    };
    c->btnMontaCardapio->click();
    ui::processDeferredDeletes();
    EXPECT_EQ(resp.r.vistas, (QStringList{"frmMontaCardapio", "frmManutencaoListas", "frmListas"}));
    EXPECT_EQ(linhas, 3);
    EXPECT_EQ(cardapio(), 3);
    ASSERT_EQ(rec.count(), 2) << rec.texts().join('|').toStdString();
    for (const auto& m : rec.messages()) {
        EXPECT_NE(m.family, ui::MessageFamily::ErrorBox);
        EXPECT_EQ(m.text, ListaNaoEncontrada);
    }
    db::Transaction leitura(secretaria, db::TransactionParams::readOnlyCommitted());
    EXPECT_EQ(db::Query::scalar(leitura, "SELECT COUNT(*) FROM LISTAS_ITENS WHERE ITE_LIS__ = 6").toInt(), 0);
}
