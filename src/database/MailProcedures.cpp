// The procedures the order side's mails read: the customer's name, a user's name, whether
// an order earns a survey invitation, and whom to tell that a product came in.

#include "platform/data/Procedures.h"
#include "platform/types/CustomerKey.h"

namespace {

using namespace data;

// The customer account of a key (one row, or none).
void selectCustomer(ProcContext& ctx) {
    ctx.setRows(ctx.db().select(
        QStringLiteral("SELECT * FROM \"Customer Identification\" WHERE ") + CustomerKey::where(),
        {ctx.in(QStringLiteral("@pCustomerId")), ctx.in(QStringLiteral("@pDivision")), ctx.in(QStringLiteral("@pDepartment"))},
        QString(), true));
}

// The user name of a user id (one row, or none).
void selectUserName(ProcContext& ctx) {
    ctx.setRows(ctx.db().select(QStringLiteral("SELECT \"UserName\" FROM \"Security\" WHERE \"UserId\" = ?"),
                                {ctx.in(QStringLiteral("@pUserId"))}, QString(), true));
}

// One row: SendSurvey 1 when the order type asks for the survey (EmailSurvey), else 0;
// SurveyId (the mid of the survey page) is the customer account's AutoId.
void selectSendSurvey(ProcContext& ctx) {
    const QVariantList key{ctx.in(QStringLiteral("@pCustomerId")), ctx.in(QStringLiteral("@pDivision")),
                           ctx.in(QStringLiteral("@pDepartment"))};
    const QVariant survey = ctx.db().scalar(
        QStringLiteral("SELECT \"EmailSurvey\" FROM \"Order Types\" WHERE ") + CustomerKey::where() + QStringLiteral(" AND \"OrdTyp\" = ?"),
        key + QVariantList{ctx.in(QStringLiteral("@pOrdTyp"))});
    const QVariant autoId = ctx.db().scalar(
        QStringLiteral("SELECT \"AutoId\" FROM \"Customer Identification\" WHERE ") + CustomerKey::where(),
        key);
    Recordset rows = Recordset::detached({{QStringLiteral("SendSurvey"), ColType::Int32}, {QStringLiteral("SurveyId"), ColType::Int32}});
    rows.appendRow({survey.isValid() && !survey.isNull() && survey.toInt() != 0 ? 1 : 0, autoId.isValid() ? autoId : QVariant(0)});
    ctx.setRows(rows);
}

// The responsible contacts of the product's modality (of its first catalogue row), one row
// each with Email, the product's Description and BackOrders, the customer's lines of the
// product waiting in "BACK". For a plain receipt (flag 0) only modalities marked
// EmailOnReceipt are told.
void selectProductMrEmail(ProcContext& ctx) {
    const QVariantList key{ctx.in(QStringLiteral("@pCustomerId")), ctx.in(QStringLiteral("@pDivision")),
                           ctx.in(QStringLiteral("@pDepartment"))};
    const bool backOrder = ctx.in(QStringLiteral("@pBackOrder")).toInt() != 0;
    const QString sql = QStringLiteral(
        "SELECT mr.\"Email\", p.\"Description\", "
        "(SELECT COUNT(*) FROM \"Order Detail\" od WHERE od.\"CustomerId\" = p.\"CustomerId\" AND od.\"Division\" = p.\"Division\" "
        "AND od.\"Department\" = p.\"Department\" AND od.\"PubId\" = p.\"ProductIdentifier\" AND od.\"Status\" = ?) AS \"BackOrders\" "
        "FROM \"Customer Product Identification\" p "
        "JOIN \"Modality Responsibility\" mr ON mr.\"CustomerId\" = p.\"CustomerId\" AND mr.\"Division\" = p.\"Division\" "
        "AND mr.\"Department\" = p.\"Department\" AND mr.\"Modality\" = p.\"Modality\" "
        "LEFT JOIN \"Modality Codes\" mc ON mc.\"CustomerId\" = p.\"CustomerId\" AND mc.\"Division\" = p.\"Division\" "
        "AND mc.\"Department\" = p.\"Department\" AND mc.\"Modality\" = p.\"Modality\" "
        "WHERE p.\"ProductId\" = (SELECT MIN(f.\"ProductId\") FROM \"Customer Product Identification\" f "
        "WHERE ") + CustomerKey::where("f") + QStringLiteral(" AND f.\"ProductIdentifier\" = ?) "
        "AND (? = 1 OR COALESCE(mc.\"EmailOnReceipt\", 0) <> 0) "
        "ORDER BY mr.\"AutoId\"");
    ctx.setRows(ctx.db().select(sql,
                                QVariantList{QStringLiteral("BACK")} + key +
                                    QVariantList{ctx.in(QStringLiteral("@pProductIdentifier")), backOrder ? 1 : 0},
                                QString(), true));
}

const ProcedureRegistration selectCustomerProc({
    QStringLiteral("proc_SelectCustomer"),
    {in(QStringLiteral("@pCustomerId"), ColType::Text, 7), in(QStringLiteral("@pDivision"), ColType::Text, 10),
     in(QStringLiteral("@pDepartment"), ColType::Text, 10)},
    selectCustomer,
});

const ProcedureRegistration selectUserNameProc({
    QStringLiteral("proc_SelectUserName"),
    {in(QStringLiteral("@pUserId"), ColType::Text, 5)},
    selectUserName,
});

const ProcedureRegistration selectSendSurveyProc({
    QStringLiteral("proc_SelectSendSurvey"),
    {in(QStringLiteral("@pCustomerId"), ColType::Text, 7), in(QStringLiteral("@pDivision"), ColType::Text, 10),
     in(QStringLiteral("@pDepartment"), ColType::Text, 10), in(QStringLiteral("@pOrdTyp"), ColType::Text, 2),
     in(QStringLiteral("@pOrdStatus"), ColType::Text, 4), in(QStringLiteral("@pEmail"), ColType::LongText)},
    selectSendSurvey,
});

const ProcedureRegistration selectProductMrEmailProc({
    QStringLiteral("proc_SelectProductMREmail"),
    {in(QStringLiteral("@pCustomerId"), ColType::Text, 7), in(QStringLiteral("@pDivision"), ColType::Text, 10),
     in(QStringLiteral("@pDepartment"), ColType::Text, 10), in(QStringLiteral("@pProductIdentifier"), ColType::Text, 40),
     in(QStringLiteral("@pBackOrder"), ColType::Int16)},
    selectProductMrEmail,
});

}  // namespace
