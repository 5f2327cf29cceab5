/*
 * Turns the test's logged call values into calls of a KeyValueStorage. queue runs a change on the
 * store queue without waiting for it, while getSeveral takes its answer through
 * answersOnStoreQueue. The two predicates sort calls into those that empty the store and those
 * that tear it down but keep its files.
 */
#include "StoreCalls.h"

#include "StoreAnswers.h"

namespace StoreCalls {

namespace {

ui::ScriptValue answerOf(const std::function<void(const ui::Respond&)>& operation) {
  std::vector<ui::ScriptValue> answers = answersOnStoreQueue(operation);
  // When the operation answers other than once, this text stands in for the answer, so any
  // comparison with an expected value fails.
  return answers.size() == 1 ? answers.front() : ui::ScriptValue("not one answer");
}

void run(KeyValueStorage& store, const ui::ScriptValue& call, const ui::Respond& respond) {
  const std::string& operation = call.at("operation").get_ref<const std::string&>();
  // Without an "argument" member the operation gets null.
  const ui::ScriptValue& argument = call.contains("argument") ? call["argument"] : nullptr;
  if (operation == "setSeveral") {
    store.setSeveral(argument, respond);
  } else if (operation == "mergeSeveral") {
    store.mergeSeveral(argument, respond);
  } else if (operation == "removeSeveral") {
    store.removeSeveral(argument, respond);
  } else if (operation == "invalidate") {
    // The erase flag must be set before invalidate, which reads it and then resets it to false.
    // The answer [null] follows at once.
    store.setEraseOnInvalidate(call.at("erase").get<bool>());
    store.invalidate();
    respond(ui::ScriptValue::array({nullptr}));
  } else {
    // Any other operation name, "clearStore" included, ends here.
    store.clearStore(respond);
  }
}

} // namespace

void queue(const std::shared_ptr<KeyValueStorage>& store, ui::ScriptValue call,
           ui::Respond respond) {
  SharedStoreState::storeQueue()->async(
      [store, call = std::move(call), respond = std::move(respond)] {
        run(*store, call, respond);
      });
}

ui::ScriptValue getSeveral(KeyValueStorage& store, const ui::ScriptValue& keys) {
  return answerOf([&](const ui::Respond& respond) { store.getSeveral(keys, respond); });
}

bool isClear(const ui::ScriptValue& call) {
  return call.at("operation") == "clearStore" ||
         (call.at("operation") == "invalidate" && call.at("erase") == true);
}

bool isKeepingTeardown(const ui::ScriptValue& call) {
  return call.at("operation") == "invalidate" && call.at("erase") == false;
}

} // namespace StoreCalls
