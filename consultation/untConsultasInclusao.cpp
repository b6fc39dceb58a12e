// Starting a consultation ("Novo"): the module and date, the plan source and
// the template are asked first; only then is a key taken and are the
// consultation and its child rows inserted, all in the window's
// transaction. Nothing is committed here.

#include "consultation/untConsultas.h"

#include "consultation/untEscolhaModulo.h"
#include "consultation/untEscolhaPlano.h"
#include "consultation/untTipoPlano.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"

#include <QTableView>

namespace {

const QString kPontoInclusao = QStringLiteral("INCLUSAO_CONSULTA");

enum class OrigemPlano { Branco, Modelo, Padrao, Ultimo };

} // namespace

int TfrmConsultas::InserirConsulta()
{
    auto desiste = [this] {
        Modulo.clear();
        Selecionar(); // the consultation shown, with its module and appearance
        return 0;
    };

    // 1. Module and date.
    TfrmEscolhaModulo* escolha = ui::createOnce(frmEscolhaModulo, this);
    const int modulo = ui::showModal(escolha);
    if (modulo != 1 && modulo != 2)
        return desiste();
    const QDate data = escolha->txtData->date();
    escolha->txtDataExit(); // the ages follow the date that was chosen

    // 2. The adult module needs the programmed weight.
    if (Modulo == QLatin1String("A")) {
        if (!(txtPesoP->value() > 0)) {
            ui::informacao(QStringLiteral("Impossível Continuar. Peso Programado Inválido ou não Informado. "
                                          "Cadastre o peso programado no Cadastro de Pacientes."),
                           this);
            Selecionar();
            return 0;
        }
    }
    AplicaAparenciaModulo();

    // 3. Where the plan comes from.
    TfrmTipoPlano* tipo = ui::createOnce(frmTipoPlano, this);
    tipo->Configura(Modulo == QLatin1String("P"), datHistorico.isOpen() && !datHistorico.isEmpty());
    const int resposta = ui::showModal(tipo);
    if (resposta < 1 || resposta > 3)
        return desiste();
    OrigemPlano origem = resposta == 2 ? OrigemPlano::Padrao : resposta == 3 ? OrigemPlano::Ultimo : OrigemPlano::Branco;

    // 4. For a personalised plan, the template.
    int modelo = 0;
    QVariant lista;
    if (resposta == 1) {
        TfrmEscolhaPlano* planos = ui::createOnce(frmEscolhaPlano, this);
        planos->Configura(Modulo);
        const int r = ui::showModal(planos);
        if (r != 1 && r != 2)
            return desiste();
        if (r == 2) {
            origem = OrigemPlano::Modelo;
            modelo = planos->PlanoSelecionado();
            lista = planos->ListaSelecionada();
        }
    }

    // 5. Only now, with every question answered, the key.
    qryAuxiliar.setSql(QStringLiteral("SELECT GEN_ID(GEN_CONSULTAS_ID,1) AS CODIGO FROM RDB$DATABASE"));
    qryAuxiliar.open();
    const int codigo = int(qryAuxiliar[QStringLiteral("CODIGO")].asInt64() + 1);
    qryAuxiliar.close();

    // A start that fails part-way must leave nothing in the transaction, or
    // the window's next commit (an "Excluir", say) would make the half-made
    // consultation permanent.
    const int mostrada = datHistorico.isOpen() && !datHistorico.isEmpty()
                             ? datHistorico[QStringLiteral("CON_COD__")].asInteger() : 0;
    Transacao.savepoint(kPontoInclusao);
    try {
        ui::setTag(txtData, codigo);
        ValorGET = 0;
        NivelAtividade = SemNivelAtividade;
        m_fisArmazenado.clear();
        m_fisArmazenadoNulo = true;
        txtEstatura->setValue(CarregaUltimaEstatura(CodigoPaciente));
        txtEstaturaExit();

        // 6. The consultation row.
        const db::Field pesoProgramado = datPaciente[QStringLiteral("PAC_PES__")];
        qryAuxiliar.setSql(QStringLiteral(
            "INSERT INTO CONSULTAS (CON_COD__, CON_PAC__, CON_DAT__, CON_PES_P, CON_MOD__, CON_EST__, CON_IDA__) "
            "VALUES (:CON_COD__, :CON_PAC__, :CON_DAT__, :CON_PES_P, :CON_MOD__, :CON_EST__, :CON_IDA__)"));
        qryAuxiliar.setParam(QStringLiteral("CON_COD__"), codigo);
        qryAuxiliar.setParam(QStringLiteral("CON_PAC__"), CodigoPaciente);
        qryAuxiliar.setParam(QStringLiteral("CON_DAT__"), data.isValid() ? QVariant(data) : QVariant());
        qryAuxiliar.setParam(QStringLiteral("CON_PES_P"),
                             pesoProgramado.isNull() ? QVariant()
                                                     : QVariant(qlonglong(ui::roundHalfEven(pesoProgramado.asDouble()))));
        qryAuxiliar.setParam(QStringLiteral("CON_MOD__"), Modulo);
        qryAuxiliar.setParam(QStringLiteral("CON_EST__"), txtEstatura->value());
        qryAuxiliar.setParam(QStringLiteral("CON_IDA__"), txtIdadeC->value());
        qryAuxiliar.exec();

        // 7. The plan (and, from a template, the menu).
        switch (origem) {
        case OrigemPlano::Branco:
            break;
        case OrigemPlano::Modelo:
            if (modelo > 0) {
                db::Query::execute(Transacao,
                                   QStringLiteral("INSERT INTO CONSULTAS_PLANO (PLA_CON__, PLA_REF__, PLA_ITE__, PLA_QTD__) "
                                                  "SELECT CAST(:CONSULTA AS INTEGER), ITE_REF__, ITE_ITE__, ITE_QTD__ "
                                                  "FROM PLANOS_ITENS WHERE ITE_PLA__ = :PLANO ORDER BY ITE_COD__"),
                                   {{QStringLiteral("CONSULTA"), codigo}, {QStringLiteral("PLANO"), modelo}});
                if (lista.isValid() && !lista.isNull())
                    db::Query::execute(
                        Transacao,
                        QStringLiteral("INSERT INTO CONSULTAS_CARDAPIO (CAR_CON__, CAR_ITE__, CAR_MOD__, CAR_EXC__, CAR_DES__) "
                                       "SELECT CAST(:CONSULTA AS INTEGER), ITE_ITE__, CAST(:MODULO AS VARCHAR(1)), ITE_EXC__, ITE_DES__ "
                                       "FROM LISTAS_ITENS WHERE ITE_LIS__ = :LISTA ORDER BY ITE_COD__"),
                        {{QStringLiteral("CONSULTA"), codigo}, {QStringLiteral("MODULO"), Modulo}, {QStringLiteral("LISTA"), lista}});
            }
            break;
        case OrigemPlano::Padrao:
            InserePlanoPadrao(codigo);
            break;
        case OrigemPlano::Ultimo:
            InsereUltimoPlano(codigo);
            break;
        }

        // 8. One value row per built-in and per custom exam.
        db::Query::execute(Transacao,
                           QStringLiteral("INSERT INTO CONSULTAS_EXAMES (CEX_CON__, CEX_EXA__, CEX_VAL__) "
                                          "SELECT CAST(:CONSULTA AS INTEGER), EXA_COD__, 0 FROM EXAMES ORDER BY EXA_COD__"),
                           {{QStringLiteral("CONSULTA"), codigo}});
        db::Query::execute(Transacao,
                           QStringLiteral("INSERT INTO CONSULTAS_EXAMESP (CEP_CON__, CEP_EXA__, CEP_VAL__) "
                                          "SELECT CAST(:CONSULTA AS INTEGER), EXP_COD__, 0 FROM EXAMESP ORDER BY EXP_COD__"),
                           {{QStringLiteral("CONSULTA"), codigo}});

        // 9. The new consultation becomes the one shown.
        LimpaCampos();
        AbreHistorico(codigo);
        Transacao.releaseSavepoint(kPontoInclusao);
    } catch (...) {
        const std::exception_ptr erro = std::current_exception();
        // Back to what the transaction held before the start; should even
        // that fail, nothing else is pending while browsing, so the whole
        // transaction goes. Then the list shows what it showed before.
        try {
            Transacao.rollbackToSavepoint(kPontoInclusao);
        } catch (...) {
            try {
                Transacao.rollback();
            } catch (...) {
            }
        }
        try {
            if (datPaciente.isOpen())
                AbreHistorico(mostrada);
            else
                AbrePaciente(mostrada);
        } catch (...) {
        }
        std::rethrow_exception(erro);
    }
    return codigo;
}
