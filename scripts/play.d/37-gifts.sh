# Gifts and sharing: a second player (headless, on the software driver, with the chat app
# counted as installed) joins once the scripted player has shared its invitation link (the
# server logs the share), grabs a share of the first player's gift packet, shares a screenshot
# to the chat app (the picture lands in its user folder's "shares/", the server counts the
# share) and gives the first player a bag stack with a message (shots 168 and 171).
gifts_user="$play/gifts-user"
gifts_script="$play/gifts.script"
rm -rf "$gifts_user" "$gifts_script"
mkdir -p "$gifts_user"
(
  set -euo pipefail
  log="$play/devserver.log"
  for _ in $(seq 1 2400); do
    grep -q 'shared on "share_type:0"' "$log" 2>/dev/null && break
    sleep 0.25
  done
  if ! grep -q 'shared on "share_type:0"' "$log"; then
    echo "play: the gift giver never saw the first player share its invitation" >&2
    exit 1
  fi
  first=$(sed -n 's/^client [0-9]*: created the role //p' "$log" | head -n 1)
  giver="giver$(date +%s | tail -c 6)"
  digest=$(printf '%s' secret3 | md5sum | cut -d' ' -f1)
  reply=$(curl -fsS "${http}reg/?user=$giver&pwd=$digest")
  accid=$(printf '%s' "$reply" | sed -n 's/.*"accid":"\([^"]*\)".*/\1/p')
  token=$(printf '%s' "$reply" | sed -n 's/.*"token":"\([^"]*\)".*/\1/p')
  if [ -z "$first" ] || [ -z "$accid" ] || [ -z "$token" ]; then
    echo "play: the gift giver has no account or no one to give to" >&2
    exit 1
  fi
  cat >"$gifts_script" <<SCRIPT
wait-shown create_role
wait 1
tap create_role create_role_enter
wait-playing
wait-drawn
chat Hi! I am here for the packet.
wait-chat coins to grab
tap main chat_panel
wait-shown chat
wait 0.8
tap chat image_randcoin
wait-shown robgift
wait 0.8
tap robgift btn_close
wait-hidden robgift
tap chat btn_close
wait-hidden chat
chat Grabbed one, thanks!
# A screenshot to the chat app's session.
tap main btn_more
wait 0.6
tap main game_share_btn
wait-shown qrcord_share
wait 0.8
tap qrcord_share game_share_btn
wait-shown qh_share
wait 1.2
shot $shots/168_qh_share.png
tap qh_share qh_session_btn
wait 0.5
tap qh_share btn_close
wait-hidden qh_share
tap qrcord_share btn_close
wait-hidden qrcord_share
# A gift: the bag's first stack (the stone pick), with a message.
wait-chat Enjoy the coins
chat /gift $first
wait-shown giftgiving
wait 0.8
tap giftgiving ItemTemplate
tap giftgiving textfield_entermsg_editbox
type A stone pick for your mine
return
wait 0.6
shot $shots/171_giftgiving.png
tap giftgiving btn_send
wait-shown show_message
wait 0.5
tap show_message btn_ok
wait-hidden giftgiving
wait-chat A stone pick for your mine
wait 0.5
SCRIPT
  "$bin" --assets "$pack" --user-dir "$gifts_user" --headless --join "$game" --name "$accid" \
    --token "$token" --set chat_app_installed=true --script "$gifts_script" >"$play/gifts.out" 2>&1 || {
    echo "play: the gift giver's script failed (see $play/gifts.out)" >&2
    exit 1
  }
  shared=$(ls "$gifts_user/shares/"*.png 2>/dev/null | wc -l)
  echo "play: a second player, $giver, grabbed $first's gift packet, shared $shared screenshot(s) and gave a gift"
) &
others+=($!)
