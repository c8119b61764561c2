# The market: a second player who, once the scripted player has put its cottage blueprint on the
# market (the server logs the listing), finds it by its title, buys it and says so on the world
# channel; the scripted player waits for that line ("wait-chat") and shows its gold.
market_user="$play/market-user"
market_script="$play/market.script"
rm -rf "$market_user" "$market_script"
mkdir -p "$market_user"
(
  set -euo pipefail
  log="$play/devserver.log"
  for _ in $(seq 1 2400); do
    grep -q ": listed 1 x market:blueprint_cottage as " "$log" 2>/dev/null && break
    sleep 0.25
  done
  listing=$(sed -n 's/^client [0-9]*: listed 1 x market:blueprint_cottage as \([0-9]*\) for .*/\1/p' "$log" | tail -n 1)
  if [ -z "$listing" ]; then
    echo "play: the market's buyer never saw the cottage listed" >&2
    exit 1
  fi
  buyer="buyer$(date +%s | tail -c 6)"
  digest=$(printf '%s' secret3 | md5sum | cut -d' ' -f1)
  reply=$(curl -fsS "${http}reg/?user=$buyer&pwd=$digest")
  accid=$(printf '%s' "$reply" | sed -n 's/.*"accid":"\([^"]*\)".*/\1/p')
  token=$(printf '%s' "$reply" | sed -n 's/.*"token":"\([^"]*\)".*/\1/p')
  cat >"$market_script" <<SCRIPT
wait-shown create_role
wait 1
tap create_role create_role_enter
wait-playing
wait-drawn
chat /show blueprint
wait-shown blueprint
wait 0.6
tap blueprint btn_blueprint_type4
wait 1.2
tap blueprint textfield_search_name_editbox
type My cottage
return
wait 1.0
shot $shots/198_blueprint_buyer.png
tap blueprint btn_list_buy0
wait-shown show_message
wait 0.5
shot $shots/199_blueprint_buy_confirm.png
tap show_message btn_ok
wait-hidden show_message
wait 1.0
chat Bought your cottage
wait 1.0
SCRIPT
  "$bin" --assets "$pack" --user-dir "$market_user" --headless --join "$game" --name "$accid" \
    --token "$token" --script "$market_script" >"$play/market.out" 2>&1 || {
    echo "play: the market's buyer failed (see $play/market.out)" >&2
    exit 1
  }
  echo "play: a second player, $buyer, bought the cottage listed as $listing"
) &
others+=($!)
