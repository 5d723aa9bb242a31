// words.json (data/web), the credit pictures' words for the page's screen reader text: what the
// generator's table letters, for every picture the intro draws as a credit.
#include "CREDITS.H"
#include "credits.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

nlohmann::ordered_json readWords() {
    std::ifstream in(std::string(RUX_PICTURES_DIR) + "/web/words.json", std::ios::binary);
    EXPECT_TRUE(in) << "words.json is missing";
    return nlohmann::ordered_json::parse(in, nullptr, false);
}

TEST(Words, HoldTheTablesWordsForEachCreditPictureTheIntroDraws) {
    const auto words = readWords();
    ASSERT_TRUE(words.is_object()) << "words.json is no JSON object";

    std::vector<std::pair<std::string, std::string>> got, want;
    for (const auto &[file, text] : words.items()) got.emplace_back(file, text.get<std::string>());
    for (const auto &c : pictures::creditPictures()) want.emplace_back(c.file, c.words);
    EXPECT_EQ(got, want);

    std::set<std::string> drawn;
    for (const CreditType &c : Credits) drawn.insert(c.File);
    std::set<std::string> named;
    for (const auto &[file, text] : got) named.insert(file);
    EXPECT_EQ(named, drawn) << "words for exactly the pictures drawn as credits";

    EXPECT_EQ(words.value("prod.spr", ""), "A RUX PRODUCTION");
    EXPECT_EQ(words.value("vorlan.spr", ""), "DUVAN");
}

} // namespace
