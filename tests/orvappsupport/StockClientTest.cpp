#include <tests/support/Latch.h>
#include <tests/support/TempFolder.h>
#include <tests/support/ZipBytes.h>
#include <tools/http/Server.h>
#include <tools/stock/StockService.h>

#include <orvappsupport/StockSearch.h>
#include <orvappsupport/StockTransfers.h>
#include <orvappsupport/detail/ServiceURL.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace {

using namespace orvappsupport;
using namespace std::chrono_literals;
using namespace testing;
using orvcore::UTF8String;
using orvtools::http::Request;
using orvtools::http::Response;
using orvtools::http::Server;
using orvtools::http::TextResponse;
using orvtools::stock::Faults;
using search::Error;

constexpr StockTimeouts kPatient{1min, 1min, 2min};

struct Page {
    Error error = Error::None;
    search::Results results;
    bool operator==(Error other) const
    {
        return error == other;
    }
};

void PrintTo(const Page& page, std::ostream* out)
{
    *out << search::ToText(page.error) << ' ' << page.results.status << ": " << orvcore::AsNarrow(page.results.message);
}

using Promise = std::shared_ptr<std::promise<Page>>;

Page Search(const StockConnectionSettings& settings, const std::vector<UTF8String>& terms = {}, int count = 100,
            const std::vector<UTF8String>& columns = {}, std::function<bool()> isWanted = {})
{
    const Promise promise = std::make_shared<std::promise<Page>>(); // a second call of the handler throws
    search::Search(
        terms, {{u8"a&b", u8"1+1 = 2"}}, columns, std::make_shared<ClientStockConnection>(settings), 0, count,
        [promise](Error error, const search::Results& results) {
            promise->set_value({error, results});
        },
        std::move(isWanted));
    return promise->get_future().get();
}

StockConnectionSettings To(const std::string& base, const StockTimeouts& timeouts = kPatient)
{
    return {orvcore::ToUTF8(base), u8"key", u8"token", u8"Corvid/25.1", timeouts};
}

std::string Header(const Request& request, const char* name)
{
    const std::string* const value = request.FindHeader(name);
    return value ? *value : "(none)";
}

TEST(StockClientTest, URLsLeadOnlyWhereTheyMay)
{
    struct Case {
        std::string from, location, to; // "": not followed
    };
    for (const Case& c : std::vector<Case>{
             {"http://a/b/c?d", "e", "http://a/b/e"},
             {"http://a/b", "//c:8/d", "http://c:8/d"},
             {"http://a/b", "https://a/b", "https://a/b"},
             {"https://a/b", "https://c/d", "https://c/d"},
             {"https://a/b", "/d", "https://a/d"},
             {"https://a/b", "http://a/b", ""},
             {"https://a/b", "HTTP://a/b", ""},
             {"http://a/b", "file:///etc/passwd", ""},
             {"http://a/b", "ftp://a/b", ""},
             {"http://a/b", "http://user:word@a/b", ""},
             {"http://a/b", std::string("http://a\0.b/", 12), ""},
         }) {
        EXPECT_EQ(detail::FollowRedirect(c.from, c.location).value_or(""), c.to) << c.from << " " << c.location;
    }
    EXPECT_TRUE(detail::HaveSameOrigin("https://A.b/c", "HTTPS://a.B:443/d"));
    for (const char* other : {"http://a.b/c", "https://a.b:444/c", "https://b.a/c", "https://a.b.c/", "junk"}) {
        EXPECT_FALSE(detail::HaveSameOrigin("https://a.b/c", other)) << other;
    }
    EXPECT_FALSE(detail::HaveSameOrigin("junk", "junk"));
    for (const char* own : {"http://localhost:1/", "http://127.0.0.1/a", "http://[::1]:8/"}) {
        EXPECT_TRUE(detail::IsLoopback(own)) << own;
    }
    for (const char* other : {"http://127.0.0.1.example/", "http://localhost.example/", "http://1.2.3.4/", "junk"}) {
        EXPECT_FALSE(detail::IsLoopback(other)) << other;
    }
}

TEST(StockClientTest, SendsWhatTheContractSays)
{
    Request seen;
    const Server server([&](const Request& request) {
        seen = request;
        return TextResponse(200, "application/json", R"({"total":7,"rows":[]})");
    });
    const Page page = Search(To(server.Origin() + "/api/"), {u8"lower third", u8"ä&b"}, 10, {u8"width", u8"keywords"});
    EXPECT_EQ(page, Error::None);
    EXPECT_EQ(page.results.total, 7);
    EXPECT_EQ(seen.path, "/api/v1/search");
    EXPECT_THAT(seen.query, ElementsAre(Pair("term", "lower third"), Pair("term", "ä&b"), Pair("a&b", "1+1 = 2"),
                                        Pair("columns", "width,keywords"), Pair("first", "0"), Pair("count", "10")));
    EXPECT_EQ(Header(seen, "Authorization"), "Bearer token");
    EXPECT_EQ(Header(seen, "Stock-Api-Key"), "key");
    EXPECT_EQ(Header(seen, "Stock-Product"), "Corvid/25.1");
    EXPECT_EQ(Header(seen, "Accept-Encoding"), "gzip");

    struct Case {
        StockConnectionSettings settings;
        std::vector<UTF8String> terms;
        int count;
    };
    StockConnectionSettings twoLines = To(server.Origin());
    twoLines.bearerToken = u8"a\r\nCookie: b";
    for (const Case& c : std::vector<Case>{{To("ftp://127.0.0.1"), {}, 1},
                                           {To("http://user:word@127.0.0.1"), {}, 1},
                                           {To(server.Origin() + "?a=b"), {}, 1},
                                           {To(""), {}, 1},
                                           {To(server.Origin()), {}, 0},
                                           {To(server.Origin()), {}, 101},
                                           {To(server.Origin()), {u8"\xff"}, 1},
                                           {To(server.Origin()), {UTF8String(9000, u8'a')}, 1},
                                           {twoLines, {}, 1}}) {
        const Page refused = Search(c.settings, c.terms, c.count);
        EXPECT_EQ(refused, Error::BadRequest);
        EXPECT_THAT(refused.results.message, Not(IsEmpty()));
        EXPECT_EQ(refused.results.message.find(u8"Cookie"), UTF8String::npos) << "a secret is in no message";
    }
}

TEST(StockClientTest, CredentialsStayWithTheServiceOnRedirects)
{
    std::string keys, products;
    const auto note = [&](const Request& request) {
        keys += Header(request, "Stock-Api-Key") + Header(request, "Authorization") + " ";
        products += Header(request, "Stock-Product") + " ";
    };
    const Server other([&](const Request& request) {
        note(request);
        return TextResponse(200, "application/json", R"({"total":0,"rows":[]})");
    });
    const Server service([&](const Request& request) {
        note(request);
        Response response = TextResponse(307, "text/plain", "");
        const std::string next = request.path == "/v1/search" ? "/moved" : other.Origin() + "/x";
        response.headers.emplace_back("Location", next);
        return response;
    });
    EXPECT_EQ(Search(To(service.Origin())), Error::None);
    EXPECT_EQ(keys, "keyBearer token keyBearer token (none)(none) ");
    EXPECT_EQ(products, "Corvid/25.1 Corvid/25.1 Corvid/25.1 ");
}

TEST(StockClientTest, AnAnswerIsHostileUntilItIsChecked)
{
    const std::string row = R"({"id":"1","title":"t"})";
    const std::string page = R"({"total":1,"rows":[)";
    struct Case {
        std::string body;
        const char* reason;
    };
    for (const Case& c : std::vector<Case>{
             {"<html><body>Sign in</body></html>", "not JSON"},
             {"", "not JSON"},
             {"[]", "total"},
             {R"({"rows":[]})", "total"},
             {R"({"total":-1,"rows":[]})", "total"},
             {R"({"total":"1","rows":[]})", "total"},
             {R"({"total":2147483648,"rows":[]})", "total"},
             {R"({"total":1})", "rows"},
             {R"({"total":1,"rows":{}})", "rows"},
             {page + row + "," + row + "," + row + "]}", "more rows"},
             {page + row + R"(,{"title":"t"}]})", "row 2"},
             {page + R"({"id":""}]})", "row 1"},
             {page + R"({"id":7}]})", "row 1"},
             {page + "[]]}", "row 1"},
             {page + "{\"id\":\"\xc3\"}]}", "not JSON"},
             {page + R"({"id":"1","title":")" + std::string(10 << 20, 'a') + "\"}]}", "too large"},
             {std::string(300, '[') + std::string(300, ']'), "not JSON"},
         }) {
        const Server server([&](const Request&) { return TextResponse(200, "application/json", c.body); });
        const Page answer = Search(To(server.Origin()), {}, 2);
        EXPECT_EQ(answer, Error::BadAnswer) << c.body.substr(0, 100);
        EXPECT_THAT(orvcore::ToNarrow(answer.results.message), HasSubstr(c.reason)) << c.body.substr(0, 100);
        EXPECT_TRUE(answer.results.rows.empty() && answer.results.total == 0);
    }
}

TEST(StockClientTest, APackedAnswerIsUnpackedAsFarAsAnyMayBeLong)
{
    const std::string packed("\x1f\x8b\x08\0\0\0\0\0\2\3\xabV*\xc9/I\xccQ\xb2"
                             "2\xd7Q*\xca//V\xb2\x8a\x8e\xad\5\0\xf1\xae\xd0@\x15\0\0\0",
                             41);                                               // {"total":7,"rows":[]}
    const std::string bomb = packed.substr(0, 10) + test::Zeros(9000).deflated; // 9 MB from 9 KB
    struct Case {
        std::string body;
        Error error;
        const char* reason;
    };
    for (const Case& c : std::vector<Case>{{packed, Error::None, ""},
                                           {packed.substr(0, 20), Error::BadAnswer, ""},
                                           {R"({"total":7,"rows":[]})", Error::BadAnswer, ""},
                                           {bomb, Error::BadAnswer, "too large"}}) {
        const Server server([&](const Request&) {
            Response response = TextResponse(200, "application/json", c.body);
            response.headers.emplace_back("Content-Encoding", "gzip");
            return response;
        });
        const Page page = Search(To(server.Origin()));
        EXPECT_EQ(page, c.error) << c.body.size();
        EXPECT_EQ(page.results.total, c.error == Error::None ? 7 : 0);
        EXPECT_THAT(orvcore::ToNarrow(page.results.message), HasSubstr(c.reason));
    }
}

TEST(StockClientTest, AColumnThatIsNotUsableIsLeftOut)
{
    const std::string longText(search::kMaxColumnBytes + 1, 'a');
    const Server server([&](const Request&) {
        return TextResponse(200, "application/json", R"({"total":3,"rows":[
            {"id":"../../etc","title":"Ü","premium":true,"licensed":1,"n":1920.0,"t":"\u0000x","l":["a",7],"u":null},
            {"id":"2","title":["x"],"premium":"yes","n":-1,"t":"18446744073709551616","l":["a",{}]},
            {"id":"3","n":1.5,"t":")" + longText + R"(","l":"a"}]})");
    });
    const Page page = Search(To(server.Origin()), {}, 3, {u8"n", u8"t", u8"l", u8"u", u8"missing"});
    ASSERT_EQ(page, Error::None);
    const search::Results& results = page.results;
    const search::Row& whole = results.rows.at(0);
    EXPECT_EQ(whole.id, u8"../../etc");
    EXPECT_EQ(whole.title, u8"Ü");
    EXPECT_TRUE(whole.premium && !whole.licensed);
    EXPECT_EQ(results.GetNumber(whole, u8"n"), 1920U);
    EXPECT_EQ(results.GetText(whole, u8"t"), UTF8String(u8"\0x", 2));
    EXPECT_THAT(results.GetList(whole, u8"l"), ElementsAre(UTF8String(u8"a"), UTF8String(u8"7")));
    EXPECT_EQ(results.GetText(whole, u8"n"), u8"") << "another type";
    EXPECT_EQ(results.GetText(whole, u8"not asked for"), u8"");
    EXPECT_EQ(results.GetText(results.rows.at(1), u8"t"), u8"18446744073709551616");
    for (const std::size_t row : {1U, 2U}) {
        EXPECT_EQ(results.GetNumber(results.rows.at(row), u8"n"), 0U) << row;
        EXPECT_THAT(results.GetList(results.rows.at(row), u8"l"), IsEmpty()) << row;
        EXPECT_EQ(results.rows.at(row).title, u8"");
    }
    EXPECT_EQ(results.GetText(results.rows.at(2), u8"t"), u8"");
}

/// The development service over the samples, with faults.
class StockServiceTest : public Test {
protected:
    orvtools::stock::StockService service{
        {.folder = test::Name(ORV_SAMPLES_DIR), .copies = 20, .observe = [this](const Request&) { ++requests; }}};
    std::atomic<int> requests = 0;
    test::TempFolder folder;

    Page SearchWith(const Faults& faults, const StockTimeouts& timeouts = kPatient)
    {
        service.SetFaults(faults);
        requests = 0;
        return Search(
            To(service.Origin(), timeouts), {}, 100,
            {search::kResultColumn_VideoPreviewURL, search::kResultColumn_ThumbnailURL, search::kResultColumn_Width});
    }
    /// The URL of an asset's file.
    UTF8String URLOf(const char8_t* column)
    {
        const Page page = SearchWith({});
        for (const search::Row& row : page.results.rows) {
            if (UTF8String url = page.results.GetText(row, column); !url.empty()) {
                return url;
            }
        }
        return u8"no asset has one";
    }
};

TEST_F(StockServiceTest, ErrorsOfTheServiceAreTold)
{
    using Length = Faults::Length;
    constexpr StockTimeouts kShort{1min, 1min, 10s};
    struct Case {
        const char* what;
        Faults faults;
        Error error;
        int requests = 1;
        StockTimeouts timeouts = kPatient;
    };
    for (const Case& c : std::vector<Case>{
             {"nothing is wrong", {}, Error::None},
             {"500", {.status = 500}, Error::Refused},
             {"401", {.status = 401}, Error::NotAuthorised},
             {"403", {.status = 403}, Error::NotAuthorised},
             {"204", {.status = 204}, Error::BadAnswer},
             {"busy", {.status = 429, .retryAfter = "0"}, Error::Busy, 3},
             {"busy twice", {.times = 2, .status = 503, .retryAfter = "0"}, Error::None, 3},
             {"busy once, without a time", {.times = 1, .status = 503}, Error::None, 2},
             {"busy for an hour", {.status = 503, .retryAfter = "3600"}, Error::Busy},
             {"busy for ages", {.status = 503, .retryAfter = "99999999999999999"}, Error::Busy},
             {"busy for as long as there is time", {.status = 503, .retryAfter = "10"}, Error::Busy, 1, kShort},
             {"a loop", {.redirectsToItself = true}, Error::BadRedirect, 6},
             {"one redirect", {.times = 1, .redirectsToItself = true}, Error::None, 2},
             {"another scheme", {.redirectTo = "ftp://127.0.0.1"}, Error::BadRedirect},
             {"a dead end", {.redirectTo = "http://127.0.0.1:1"}, Error::NoConnection},
             {"less than announced", {.announced = Length::Longer}, Error::BadAnswer},
             {"more than announced", {.announced = Length::Shorter}, Error::BadAnswer},
             {"cut short", {.secondHalf = Faults::SecondHalf::Cut}, Error::BadAnswer},
             {"fewer rows than asked for", {.maxRows = 3}, Error::None},
         }) {
        const Page page = SearchWith(c.faults, c.timeouts);
        EXPECT_EQ(page, c.error) << c.what;
        EXPECT_EQ(page.results.message.empty(), c.error == Error::None) << c.what;
        EXPECT_EQ(requests, c.requests) << c.what;
    }
    EXPECT_EQ(SearchWith({.status = 500}).results.message, u8"The service was told to fail");
    EXPECT_EQ(SearchWith({.maxRows = 3}).results.rows.size(), 3U);
    EXPECT_EQ(Search(To("http://127.0.0.1:1")), Error::NoConnection);
}

TEST(StockClientTest, WhatTakesTooLongIsNotAskedForAgain)
{
    struct Case {
        Faults faults;
        StockTimeouts timeouts;
    };
    for (const Case& c : {Case{{.secondHalf = Faults::SecondHalf::Withheld}, {1min, 200ms, 2min}},
                          Case{{.delay = 1min}, {1min, 1min, 200ms}}}) {
        std::atomic<int> requests = 0;
        const orvtools::stock::StockService service{{.folder = test::Name(ORV_SAMPLES_DIR),
                                                     .faults = c.faults,
                                                     .observe = [&](const Request&) { ++requests; }}};
        const Page page = Search(To(service.Origin(), c.timeouts));
        EXPECT_EQ(page, Error::TimedOut);
        EXPECT_THAT(page.results.message, Not(IsEmpty()));
        EXPECT_LE(requests, 1) << "none where the time was over before the service came to it";
    }
}

TEST_F(StockServiceTest, ASearchEndsWhenItIsNotWanted)
{
    service.SetFaults({.secondHalf = Faults::SecondHalf::Withheld});
    int asked = 0;
    EXPECT_EQ(Search(To(service.Origin()), {}, 100, {}, [&] { return ++asked < 3; }), Error::Cancelled);
    EXPECT_EQ(Search(To(service.Origin()), {}, 100, {}, []() -> bool { throw std::runtime_error("no"); }),
              Error::Cancelled);
}

TEST_F(StockServiceTest, FetchesIntoMemory)
{
    const UTF8String url = URLOf(search::kResultColumn_ThumbnailURL);
    const auto response = FetchResponseForURL(url);
    ASSERT_TRUE(response);
    EXPECT_TRUE(response->IsSuccess());
    EXPECT_EQ(response->GetHeader("content-TYPE"), "image/png");
    EXPECT_EQ(response->GetHeader("Content-Length"), std::to_string(response->body.size()));
    EXPECT_EQ(response->body.substr(1, 3), "PNG");

    EXPECT_EQ(FetchResponseForURL(orvcore::ToUTF8(service.Origin()) + u8"/nowhere")->statusCode, 404);
    for (const char8_t* bad : {u8"", u8"file:///etc/passwd", u8"ftp://127.0.0.1/", u8"http://", u8"/v1/assets/1/video",
                               u8"http://127.0.0.1:1/"}) {
        EXPECT_FALSE(FetchResponseForURL(bad)) << orvcore::ToNarrow(bad);
    }
    TransferOptions few;
    few.maxBytes = response->body.size() - 1;
    EXPECT_FALSE(FetchResponseForURL(url, few));
    ++few.maxBytes;
    EXPECT_TRUE(FetchResponseForURL(url, few));

    const Server endless([](const Request& request) {
        Response answer = TextResponse(200, "text/plain", "part");
        answer.headers.emplace_back(request.path == "/many" ? "X-Many" : "X-One", std::string(1000, 'a'));
        for (int i = 0; request.path == "/many" && i < 300; ++i) {
            answer.headers.push_back(answer.headers.back());
        }
        return answer;
    });
    EXPECT_TRUE(FetchResponseForURL(orvcore::ToUTF8(endless.Origin()) + u8"/few"));
    EXPECT_FALSE(FetchResponseForURL(orvcore::ToUTF8(endless.Origin()) + u8"/many")) << "300 KB of headers";

    // A handler would wait for itself.
    const Promise promise = std::make_shared<std::promise<Page>>();
    search::Search({}, {}, {}, std::make_shared<ClientStockConnection>(To(service.Origin())), 0, 1,
                   [&](Error error, const search::Results&) {
                       EXPECT_FALSE(FetchResponseForURL(url));
                       promise->set_value({error, {}});
                   });
    EXPECT_EQ(promise->get_future().get(), Error::None);
}

bool Download(const UTF8String& url, const std::filesystem::path& file, const TransferOptions& options = MediaOptions())
{
    const auto promise = std::make_shared<std::promise<bool>>();
    const UTF8String destination = orvcore::PathToUTF8(file);
    DownloadMediaFromURL(
        url, destination,
        [promise, destination](bool ok, const UTF8String& told) {
            EXPECT_EQ(told, destination);
            promise->set_value(ok);
        },
        options);
    return promise->get_future().get();
}

TEST_F(StockServiceTest, ADownloadIsWholeOrNotAtAll)
{
    const UTF8String url = URLOf(search::kResultColumn_VideoPreviewURL);
    const std::string content = FetchResponseForURL(url)->body;
    ASSERT_GT(content.size(), 100U);
    TransferOptions stalled = MediaOptions();
    stalled.timeouts.stalled = 200ms;
    TransferOptions tooLarge = MediaOptions();
    tooLarge.maxBytes = content.size() - 1;
    TransferOptions unwanted = MediaOptions();
    unwanted.progress = [](std::uint64_t received, std::uint64_t announced) { return received == announced; };
    struct Case {
        Faults faults;
        bool ok;
        TransferOptions options = MediaOptions();
    };
    const std::vector<Case> cases = {{{}, true},
                                     {{.status = 404}, false},
                                     {{.status = 500}, false},
                                     {{.times = 1, .status = 503, .retryAfter = "0"}, true},
                                     {{.announced = Faults::Length::Longer}, false},
                                     {{.secondHalf = Faults::SecondHalf::Cut}, false},
                                     {{.secondHalf = Faults::SecondHalf::Withheld}, false, stalled},
                                     {{.secondHalf = Faults::SecondHalf::Withheld}, false, unwanted},
                                     {{.redirectsToItself = true}, false},
                                     {{}, false, tooLarge}};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        folder.Write("old.mp4", "old");
        service.SetFaults(cases[i].faults);
        EXPECT_EQ(Download(url, folder / "new.mp4", cases[i].options), cases[i].ok) << i;
        EXPECT_EQ(folder.Read("new.mp4"), cases[i].ok ? content : "(missing)") << i;
        service.SetFaults(cases[i].faults);
        EXPECT_EQ(Download(url, folder / "old.mp4", cases[i].options), cases[i].ok) << i;
        EXPECT_EQ(folder.Read("old.mp4"), cases[i].ok ? content : "old") << i;
        std::filesystem::remove(folder / "new.mp4");
        EXPECT_THAT(folder.Names(), ElementsAre("old.mp4")) << i;
    }
    service.SetFaults({});
    EXPECT_FALSE(Download(url, folder / "no such folder/a.mp4"));
    EXPECT_FALSE(Download(u8"file:///etc/passwd", folder / "a.mp4"));
}

TEST_F(StockServiceTest, FlushingEndsWhatIsPendingAndTellsEachOnce)
{
    constexpr int kDownloads = 40;
    const UTF8String url = URLOf(search::kResultColumn_VideoPreviewURL);
    const auto begin = [&](const DownloadHandler& handler) {
        for (int i = 0; i < kDownloads; ++i) {
            DownloadMediaFromURL(url, orvcore::PathToUTF8(folder / std::to_string(i)), handler);
        }
    };
    FlushMediaDownloads();
    service.SetFaults({.where = Faults::Where::Files, .secondHalf = Faults::SecondHalf::Withheld});
    std::atomic<int> told = 0;
    begin([&](bool ok, const UTF8String&) { told += ok ? 1000 : 1; });
    EXPECT_EQ(Search(To(service.Origin())), Error::None) << "downloads do not hold up a search";
    FlushMediaDownloads();
    EXPECT_EQ(told, kDownloads);
    EXPECT_THAT(folder.Names(), IsEmpty());

    // From a handler: it does not wait for the others, which follow.
    orvtest::Latch all(kDownloads + 1);
    begin([&](bool, const UTF8String&) { all.count_down(); });
    search::Search({}, {}, {}, std::make_shared<ClientStockConnection>(To(service.Origin())), 0, 1, [&](auto, auto&) {
        FlushMediaDownloads();
        all.count_down();
    });
    all.wait();
    FlushMediaDownloads();
    service.SetFaults({});
    EXPECT_TRUE(Download(url, folder / "after")) << "new ones begin";
}

} // namespace
