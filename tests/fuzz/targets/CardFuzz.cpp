// A card pasted from the clipboard: the bytes of a keyed archive, decoded and made into a card on a board.
// What is refused makes no card and says why; a card that is made leaves the document's objects sound,
// and its own serialisation makes the same card again.

#include "FuzzSupport.h"

#include "Foundation/KeyedArchive.h"
#include "Model/Card.h"
#include "Model/ContextFactories.h"
#include "Model/IdeaCollection.h"
#include "ObjectStore/ObjectContext.h"
#include "StorvaneCore/support/TestDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto decoded = KeyedArchive::decode(Fuzz::bytes(data, size));
    if (!decoded)
        return 0;
    TestDocument document;
    ObjectContext &context = document.context();
    IdeaCollection *board = newIdeaCollection(context, document.revision(), QStringLiteral("Board"), 0);
    const std::size_t before = Card::allCards(context).size();

    const auto made = Card::newCard(board, *document.revision(), decoded.value(), 10, 20);
    if (!made) {
        FUZZ_CHECK(!made.error().message().isEmpty(), QStringLiteral("an error without a message"));
        FUZZ_CHECK(Card::allCards(context).size() == before, QStringLiteral("a refused card was made"));
        return 0;
    }
    Card *card = made.value();
    FUZZ_CHECK(Card::allCards(context).size() == before + 1, QStringLiteral("not exactly one card made"));
    FUZZ_CHECK(card->ideaCollection() == board, QStringLiteral("the card is not on its board"));
    const auto valid = context.validate();
    FUZZ_CHECK(valid.ok(), valid ? QString() : valid.error().message());

    const auto copy = Card::newCard(board, *document.revision(), card->copyCard(), 10, 20);
    FUZZ_CHECK(copy.ok(), copy ? QString() : QStringLiteral("a card's own serialisation is refused: ") + copy.error().message());
    FUZZ_CHECK(copy.value()->title() == card->title(), copy.value()->title() + QStringLiteral(" instead of ") + card->title());
    FUZZ_CHECK(copy.value()->description() == card->description(),
               copy.value()->description() + QStringLiteral(" instead of ") + card->description());
    return 0;
}
