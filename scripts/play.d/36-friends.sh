# Friends and teams: a third player, started once the scripted player asks the friends window
# who is near (the server logs it). It follows the scripted player by name from its own friends
# window, says so privately, answers the invitation from its requests tab (shot 163, from its
# side) and says it joined.
pal_user="$play/pal-user"
pal_script="$play/pal.script"
rm -rf "$pal_user" "$pal_script"
mkdir -p "$pal_user"
(
  set -euo pipefail
  log="$play/devserver.log"
  for _ in $(seq 1 2400); do
    grep -q ": asked who is near" "$log" 2>/dev/null && break
    sleep 0.25
  done
  if ! grep -q ": asked who is near" "$log"; then
    echo "play: the third player never saw the first open its friends" >&2
    exit 1
  fi
  first=$(sed -n 's/^client [0-9]*: created the role //p' "$log" | head -n 1)
  pal="pal$(date +%s | tail -c 6)"
  digest=$(printf '%s' secret3 | md5sum | cut -d' ' -f1)
  reply=$(curl -fsS "${http}reg/?user=$pal&pwd=$digest")
  accid=$(printf '%s' "$reply" | sed -n 's/.*"accid":"\([^"]*\)".*/\1/p')
  token=$(printf '%s' "$reply" | sed -n 's/.*"token":"\([^"]*\)".*/\1/p')
  if [ -z "$first" ] || [ -z "$accid" ] || [ -z "$token" ]; then
    echo "play: the third player has no account or no one to meet" >&2
    exit 1
  fi
  cat >"$pal_script" <<SCRIPT
wait-shown create_role
wait 1
tap create_role create_role_enter
wait-playing
wait-drawn
chat /show friends
wait-shown friends
wait 1
tap friends textfield_enterid
type $first
tap friends btn_addfriend
wait 1
tell $first Hello! I just followed you.
wait-chat Want to build the tower
reply Gladly, invite me!
wait-chat check your requests
tap friends tab_request
wait 1
shot $shots/163_friends_request.png
tap friends btn_agree
wait 1
reply Joined your team!
wait-chat See you at the tower
wait 1
SCRIPT
  "$bin" --assets "$pack" --user-dir "$pal_user" --headless --join "$game" --name "$accid" \
    --token "$token" --script "$pal_script" >"$play/pal.out" 2>&1 || {
    echo "play: the third player's script failed (see $play/pal.out)" >&2
    exit 1
  }
  echo "play: a third player, $pal, followed $first and joined its team (its log: $pal_user/voxelheim.log)"
) &
others+=($!)
