# Homes: a second player visits the scripted player's home through the rankings (the scripted
# player leads the diggers), looks at its board (shot 177), votes, comments and says so on the
# world channel, which the scripted player waits for. It runs headless with its own user
# folder and account, joining once the server logs that the scripted player took the filler
# roles out of the rankings again, just before it goes home.
visitor_user="$play/visitor-user"
visitor_script="$play/visitor.script"
rm -rf "$visitor_user" "$visitor_script"
mkdir -p "$visitor_user"
(
  set -euo pipefail
  log="$play/devserver.log"
  first=""
  for _ in $(seq 1 2400); do
    first=$(sed -n 's/^client [0-9]*: created the role //p' "$log" 2>/dev/null | head -n 1)
    [ -n "$first" ] && grep -q ": 0 filler roles in the rankings" "$log" 2>/dev/null && break
    sleep 0.25
  done
  if [ -z "$first" ] || ! grep -q ": 0 filler roles in the rankings" "$log"; then
    echo "play: the visitor never saw the first player reach the homes' part" >&2
    exit 1
  fi
  visitor="visitor$(date +%s | tail -c 6)"
  digest=$(printf '%s' secret3 | md5sum | cut -d' ' -f1)
  reply=$(curl -fsS "${http}reg/?user=$visitor&pwd=$digest")
  accid=$(printf '%s' "$reply" | sed -n 's/.*"accid":"\([^"]*\)".*/\1/p')
  token=$(printf '%s' "$reply" | sed -n 's/.*"token":"\([^"]*\)".*/\1/p')
  if [ -z "$accid" ] || [ -z "$token" ]; then
    echo "play: the visitor has no account" >&2
    exit 1
  fi
  cat >"$visitor_script" <<SCRIPT
wait-shown create_role
wait 1
tap create_role create_role_enter
wait-playing
wait-drawn
# The rankings: the scripted player leads the diggers; its row's visit button, confirmed.
chat /show gamelistrank
wait-shown gamelistrank
wait 1.0
shot $shots/178_gamelistrank_visitor.png
tap gamelistrank btn_list_visit0
wait-shown show_message
wait 0.4
tap show_message btn_ok
wait-hidden gamelistrank
wait 2.5
wait-drawn
tap main btn_homegood
wait 0.6
tap main btn_msgboard
wait-shown messageboard_other
wait 0.8
shot $shots/177_messageboard_other.png
tap messageboard_other text_enterval_editbox
type What a cosy lodge!
return
wait-hidden messageboard_other
wait 0.5
chat I left you a message on your board
wait-chat Thanks for the visit
wait 0.5
SCRIPT
  "$bin" --assets "$pack" --user-dir "$visitor_user" --headless --join "$game" --name "$accid" \
    --token "$token" --script "$visitor_script" >"$play/visitor.out" 2>&1 || {
    echo "play: the visitor's script failed (see $play/visitor.out)" >&2
    exit 1
  }
  echo "play: a visitor, $visitor, commented on the home of $first"
) &
others+=($!)
