// The counted nouns of the interface: the form each number takes in English and in Russian,
// and the texts that tell why an exchange with a server failed.
#include "tests/support/InLanguage.h"
#include "ui/ExchangeTexts.h"

#include <gtest/gtest.h>

namespace {

struct CountCase {
    int n;
    const char* english;
    const char* russian;
};

// The Russian form follows the last digit: 1 takes "канал", 2 to 4 take "канала", the rest
// "каналов". The numbers 11 to 14 are exceptions and take "каналов", also at the end of a larger
// number: 111 and 112 behave like 11 and 12, while 121 goes by its 1 and 1024 by its 4.
const CountCase kCounts[] = {
    {0, "0 channels", "0 каналов"},       {1, "1 channel", "1 канал"},
    {2, "2 channels", "2 канала"},        {4, "4 channels", "4 канала"},
    {5, "5 channels", "5 каналов"},       {11, "11 channels", "11 каналов"},
    {12, "12 channels", "12 каналов"},    {14, "14 channels", "14 каналов"},
    {21, "21 channels", "21 канал"},      {22, "22 channels", "22 канала"},
    {111, "111 channels", "111 каналов"}, {112, "112 channels", "112 каналов"},
    {121, "121 channels", "121 канал"},   {1024, "1024 channels", "1024 канала"},
};

TEST(CountText, EachNumberTakesItsFormInBothLanguages) {
    for (const CountCase& c : kCounts) {
        // The text is built inside the lambda, so that it is made while inLanguage() has the
        // wanted language set; a string made beforehand would be the same in both checks.
        const auto count = [n = c.n] { return channelCountText(n); };
        EXPECT_EQ(inLanguage(0, count).toStdString(), c.english);
        EXPECT_EQ(inLanguage(1, count).toStdString(), c.russian);
    }
}

// One failure and its full text in both languages. The reason shows in brackets for RequestRefused
// and stands alone as the cause for Other. With 0 attempts the count is left out; 1, 3 and 5
// attempts cover the three Russian forms.
struct CauseCase {
    ExchangeCause cause;
    int attempts;
    const char* reason;
    const char* english;
    const char* russian;
};

// clang-format off
const CauseCase kCauses[] = {
    {ExchangeCause::HostNotFound, 1, "", "h:7 (XFER): the host name could not be resolved, 1 attempt",
     "h:7 (XFER): не удалось найти адрес сервера по имени, 1 попытка"},
    {ExchangeCause::ConnectionRefused, 3, "", "h:7 (XFER): connection refused, 3 attempts",
     "h:7 (XFER): в соединении отказано, 3 попытки"},
    {ExchangeCause::NoAnswer, 5, "", "h:7 (XFER): no answer within the time-out, 5 attempts",
     "h:7 (XFER): нет ответа за время ожидания, 5 попыток"},
    {ExchangeCause::LinkClosed, 1, "", "h:7 (XFER): the server closed the link, 1 attempt",
     "h:7 (XFER): сервер закрыл соединение, 1 попытка"},
    {ExchangeCause::RequestRefused, 1, "server busy",
     "h:7 (XFER): the server refused the request (server busy), 1 attempt",
     "h:7 (XFER): сервер отклонил запрос (server busy), 1 попытка"},
    {ExchangeCause::MalformedReply, 2, "", "h:7 (XFER): a malformed reply, 2 attempts",
     "h:7 (XFER): искажённый ответ сервера, 2 попытки"},
    {ExchangeCause::Other, 0, "No route to host", "h:7 (XFER): No route to host",
     "h:7 (XFER): No route to host"},
};
// clang-format on

TEST(ExchangeFailureText, NamesTheServerTheCauseAndTheAttempts) {
    // The expected texts start with "h:7 (XFER)", so the host, port and protocol identify the
    // server and the record's own name, "name", must not appear.
    const ServerRecord server{QStringLiteral("name"), QStringLiteral("h"), 7, PROTOCOL_XFER};
    for (const CauseCase& c : kCauses) {
        CatalogueExchangeResult result;
        result.cause = c.cause;
        result.attempts = c.attempts;
        result.reason = QString::fromUtf8(c.reason);
        const auto failure = [&] { return exchangeFailureText(server, result); };
        EXPECT_EQ(inLanguage(0, failure).toStdString(), c.english);
        EXPECT_EQ(inLanguage(1, failure).toStdString(), c.russian);
    }
}

} // namespace
