// Marks the link of the page shown.
document.querySelectorAll("nav a").forEach(function (a) {
  if (a.href === location.href) a.className = "here";
});
